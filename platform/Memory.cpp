#include "platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvane::platform {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  constexpr int kApart = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kApart);
  // Fixing that bound also fixes the one above which free memory at the heap's top goes back,
  // at its 128 KiB; the C library itself keeps the second at twice the first.
  mallopt(M_TRIM_THRESHOLD, 2 * kApart);
#endif
}

}  // namespace kelvane::platform
