#include "export/textout.h"

#include <charconv>
#include <cstdint>
#include <iterator>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The allocator hands a buffer this large out as fresh pages from the kernel once it passes its
// mapping threshold (and after it has given a large heap back). Touched one small page at a
// time, that costs more than writing the text; in huge pages it is a few dozen faults.
constexpr qsizetype hugePageBufferBytes = qsizetype(4) << 20;

void adviseHugePages([[maybe_unused]] void *begin, [[maybe_unused]] qsizetype bytes)
{
#ifdef Q_OS_LINUX
    if (bytes < hugePageBufferBytes)
        return;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(begin) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + static_cast<std::uintptr_t>(bytes)) & ~(hugePage - 1);
    // Only a hint: where the kernel declines, the pages are small ones as before.
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
}

} // namespace

void TextOut::appendNumber(qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    const qsizetype count = result.ptr - digits;
    ensure(count);
    m_cursor = std::copy(digits, result.ptr, m_cursor);
}

void TextOut::reserve(qsizetype size)
{
    if (m_limit - m_begin < size)
        grow(size - (m_cursor - m_begin));
}

void TextOut::grow(qsizetype count)
{
    const qsizetype used = m_cursor - m_begin;
    const qsizetype capacity = m_limit - m_begin;
    // Doubling keeps a text of unknown length linear. The new buffer is a fresh one, advised
    // before the written part is copied in: growing in place would copy into small pages first.
    QString larger;
    larger.reserve(std::max({used + count, 2 * capacity, qsizetype(256)}));
    // Growing within the capacity leaves the new characters unset: nothing is written twice.
    larger.resize(larger.capacity());
    auto *const begin = reinterpret_cast<char16_t *>(larger.data());
    adviseHugePages(begin, larger.size() * qsizetype(sizeof(char16_t)));
    std::copy_n(m_begin, used, begin);
    m_text = std::move(larger);
    m_begin = begin;
    m_cursor = m_begin + used;
    m_limit = m_begin + m_text.size();
}

QString TextOut::text() &&
{
    m_text.truncate(m_cursor - m_begin);
    m_begin = m_cursor = m_limit = nullptr;
    return std::move(m_text);
}
