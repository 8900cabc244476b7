#include "export/textout.h"

#include "review/hugepages.h"
#include "review/utf8.h"

#include <charconv>
#include <iterator>

template <typename Unit>
void BasicTextOut<Unit>::appendNumber(qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    const qsizetype count = result.ptr - digits;
    ensure(count);
    m_cursor = std::copy(digits, result.ptr, m_cursor);
}

template <typename Unit>
void BasicTextOut<Unit>::appendEncoded(QStringView text)
{
    // Three bytes is the most one code unit takes; a pair takes four for its two.
    ensure(3 * text.size());
    const char16_t *next = text.utf16();
    const char16_t *const end = next + text.size();
    Unit *out = m_cursor;
    while (next != end) {
        const char16_t c = *next++;
        if (c < 0x80) {
            *out++ = static_cast<Unit>(c);
        } else if constexpr (std::is_same_v<Unit, char>) {
            out = UTF8::put(c, next, end, out);
        } else {
            *out++ = c;
        }
    }
    m_cursor = out;
}

template <typename Unit>
void BasicTextOut<Unit>::reserve(qsizetype size)
{
    if (m_limit - m_begin < size)
        reallocate(size);
}

template <typename Unit>
void BasicTextOut<Unit>::grow(qsizetype count)
{
    // Doubling keeps a text of unknown length linear.
    reallocate(std::max<qsizetype>({(m_cursor - m_begin) + count, 2 * (m_limit - m_begin), 256}));
}

template <typename Unit>
void BasicTextOut<Unit>::reallocate(qsizetype capacity)
{
    const qsizetype used = m_cursor - m_begin;
    // The new buffer is a fresh one, advised before the written part is copied in: growing in
    // place would copy into small pages first.
    Text larger;
    larger.reserve(capacity);
    // Growing within the capacity leaves the new characters unset: nothing is written twice.
    larger.resize(larger.capacity());
    auto *const begin = reinterpret_cast<Unit *>(larger.data());
    HugePages::advise(begin, larger.size() * qsizetype(sizeof(Unit)));
    std::copy_n(m_begin, used, begin);
    m_text = std::move(larger);
    m_begin = begin;
    m_cursor = m_begin + used;
    m_limit = m_begin + m_text.size();
}

template <typename Unit>
typename BasicTextOut<Unit>::Text BasicTextOut<Unit>::text() &&
{
    m_text.truncate(m_cursor - m_begin);
    m_begin = m_cursor = m_limit = nullptr;
    return std::move(m_text);
}

template class BasicTextOut<char16_t>;
template class BasicTextOut<char>;
