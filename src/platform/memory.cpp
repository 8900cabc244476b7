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
    // of megabytes resident. Setting the threshold turns that adjustment off.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Platform
