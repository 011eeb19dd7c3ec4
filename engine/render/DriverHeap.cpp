#include "engine/render/DriverHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void DriverHeap::keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB come from the heap, whose top is kept up to 512 MB and grown in 64 MB
    // steps, rather than each mapped and unmapped, or the heap trimmed, once a frame.
    constexpr int kMegabyte = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
    mallopt(M_TRIM_THRESHOLD, 512 * kMegabyte);
    mallopt(M_TOP_PAD, 64 * kMegabyte);
#endif
}

} // namespace engine
