#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <type_traits>

// A text written piece by piece into one buffer that is made room for ahead and written through
// a pointer: an export of a hundred thousand markers is millions of small pieces, and appending
// each through QString (or joining a list of lines) would cost more than the writing itself.
// The buffer holds UTF-16 (`TextOut`, the text as a QString) or UTF-8 (`Utf8Out`, the bytes a
// file is written with, so that a long export is never held in both encodings).
template <typename Unit>
class BasicTextOut
{
    static_assert(std::is_same_v<Unit, char16_t> || std::is_same_v<Unit, char>);
    static constexpr bool utf8 = std::is_same_v<Unit, char>;

public:
    using Text = std::conditional_t<utf8, QByteArray, QString>;

    BasicTextOut() = default;
    BasicTextOut(const BasicTextOut &) = delete;
    BasicTextOut &operator=(const BasicTextOut &) = delete;

    /// Text taken as it is. In UTF-8 a surrogate without its partner is written as "?", as
    /// QString::toUtf8 writes it.
    void append(QStringView text)
    {
        if constexpr (utf8) {
            appendEncoded(text);
        } else {
            ensure(text.size());
            m_cursor = std::copy_n(text.utf16(), text.size(), m_cursor);
        }
    }

    void append(char16_t c)
    {
        if constexpr (utf8) {
            if (c >= 0x80)
                return appendEncoded(QStringView(&c, 1));
        }
        ensure(1);
        *m_cursor++ = static_cast<Unit>(c);
    }

    /// UTF-8 taken as it is.
    void append(QByteArrayView bytes)
        requires utf8
    {
        ensure(bytes.size());
        m_cursor = std::copy_n(bytes.data(), bytes.size(), m_cursor);
    }

    /// The number in decimal digits.
    void appendNumber(qint64 value);

    /// Room for `size` code units at once, so that a long text is not moved while it grows. A
    /// generous guess costs little: pages never written are never touched. A short text made
    /// room for keeps no more than that.
    void reserve(qsizetype size);

    /// The number of code units written so far.
    [[nodiscard]] qsizetype size() const { return m_cursor - m_begin; }

    [[nodiscard]] Text text() &&;

protected:
    void ensure(qsizetype count)
    {
        if (m_limit - m_cursor < count)
            grow(count);
    }

    // What has been written ends at m_cursor; the buffer ends at m_limit.
    Unit *m_cursor = nullptr;

private:
    void grow(qsizetype count);
    void reallocate(qsizetype capacity);
    void appendEncoded(QStringView text);

    // The buffer is m_text at its full size.
    Text m_text;
    Unit *m_begin = nullptr;
    Unit *m_limit = nullptr;
};

using TextOut = BasicTextOut<char16_t>;
using Utf8Out = BasicTextOut<char>;

extern template class BasicTextOut<char16_t>;
extern template class BasicTextOut<char>;
