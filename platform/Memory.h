#pragma once
// The process's memory, as the C library keeps it.

namespace kelvane::platform {

// Hands the heap's free pages back to the system. The C library keeps what was freed for the
// next allocations, so a long batch of reports would otherwise hold the memory of its largest
// report, scattered between the few allocations that outlive it, to its end.
void ReturnFreeMemory();

// Keeps blocks of a mebibyte and more out of the heap: each is mapped on its own and goes back
// to the system when freed. The C library otherwise raises that bound to the largest block
// freed so far (up to 32 MiB), and Qt's PDF engine asks two blocks of 16 MiB for every page it
// writes: they then came from the heap, and what was touched in them stayed the process's,
// among the small allocations of the pages after it, through a pack's thousands of pages.
// Up to twice that stays at the heap's top when freed: at 128 KiB, the heap's top went back
// and was asked for again, zeroed page by page, at each of the many blocks of a few hundred KiB
// that are made and freed in turn (SQLite's page caches of a statement's work tables, a
// connection's schema: a batch import spent a sixth of its time there).
void KeepLargeBlocksApart();

}  // namespace kelvane::platform
