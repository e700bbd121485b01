#pragma once
// The process's memory, as the C library keeps it.

namespace kelvane::platform {

// Hands the heap's free pages back to the system. The C library keeps what was freed for the
// next allocations, so a long batch of reports would otherwise hold the memory of its largest
// report, scattered between the few allocations that outlive it, to its end.
void ReturnFreeMemory();

}  // namespace kelvane::platform
