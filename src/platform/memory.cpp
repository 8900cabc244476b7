#include "platform/memory.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void returnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__)
    // glibc raises its mapping threshold each time a mapped block is freed, up to 32 MB. After
    // the first video, decoded frames then come from the decoder threads' heaps, whose freed
    // space it keeps (its trim threshold rises too), so every video opened and closed left tens
    // of megabytes resident. Setting the threshold turns that adjustment off. It stays above the
    // comment list of a review of ten thousand comments, which every keystroke in a reading
    // setting builds anew: mapped afresh each time, its pages cost more to fault in than the
    // list costs to build. A frame's picture plane of 1080p and up is still mapped on its own, and
    // what the heaps keep goes back when a video closes (returnFreedMemory).
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
    // A freed list at the heap's top stays for the next one rather than going back at once.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Platform
