#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// A text written piece by piece into one buffer that is made room for ahead and written through
// a pointer: an export of a hundred thousand markers is millions of small pieces, and appending
// each through QString (or joining a list of lines) would cost more than the writing itself.
class TextOut
{
public:
    TextOut() = default;
    TextOut(const TextOut &) = delete;
    TextOut &operator=(const TextOut &) = delete;

    /// Text taken as it is.
    void append(QStringView text)
    {
        ensure(text.size());
        m_cursor = std::copy_n(text.utf16(), text.size(), m_cursor);
    }

    void append(char16_t c)
    {
        ensure(1);
        *m_cursor++ = c;
    }

    /// The number in decimal digits.
    void appendNumber(qint64 value);

    /// Room for the whole text at once, so that a long text is not moved while it grows. A
    /// generous guess costs little: pages never written are never touched.
    void reserve(qsizetype size);

    [[nodiscard]] QString text() &&;

protected:
    void ensure(qsizetype count)
    {
        if (m_limit - m_cursor < count)
            grow(count);
    }

    // What has been written ends at m_cursor; the buffer ends at m_limit.
    char16_t *m_cursor = nullptr;

private:
    void grow(qsizetype count);

    // The buffer is m_text at its full size.
    QString m_text;
    char16_t *m_begin = nullptr;
    char16_t *m_limit = nullptr;
};
