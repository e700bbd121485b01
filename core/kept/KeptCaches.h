#pragma once
// The caches the program keeps for speed (fonts and measured texts, pictures read from files,
// statements kept prepared, summary tables kept built) can be emptied on request, so that the
// next piece of work runs as the first one of a session does: the benchmarks time that path
// beside the kept one.

namespace kelvane::kept {

// Registers the routine that empties one cache. A cache registers once, when it is first made;
// a cache kept per thread empties the copy of the thread that calls ForgetAll.
void OnForget(void (*forget)());

// Empties every cache registered so far.
void ForgetAll();

}  // namespace kelvane::kept
