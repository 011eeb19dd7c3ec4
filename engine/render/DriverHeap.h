#pragma once

namespace engine {

// Keeps the memory a software GL driver frees each frame in the process. llvmpipe bins every
// pass's triangles in blocks it allocates and frees per frame; with glibc's default limits each
// frame gave the top of the heap back to the system and faulted it in again, which cost a
// level with the sun's shadow pass (a second framebuffer a frame) a third of its frame time.
class DriverHeap {
public:
    // Raises the allocator's limits for giving memory back (glibc; elsewhere it does nothing).
    static void keepFreedMemory();
};

} // namespace engine
