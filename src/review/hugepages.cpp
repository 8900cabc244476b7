#include "review/hugepages.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The allocator hands a block this large out as fresh pages from the kernel once it passes its
// mapping threshold (and after it has given a large heap back). Touched one small page at a
// time, that costs more than writing the block; in huge pages it is a few dozen faults.
constexpr qsizetype hugePageBufferBytes = qsizetype(4) << 20;

} // namespace

namespace HugePages {

void advise([[maybe_unused]] void *begin, [[maybe_unused]] qsizetype bytes)
{
#ifdef Q_OS_LINUX
    if (bytes < hugePageBufferBytes)
        return;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(begin) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + static_cast<std::uintptr_t>(bytes)) & ~(hugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
}

} // namespace HugePages
