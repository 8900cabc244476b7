#include "review/textrules.h"

#include "review/checkedmath.h"
#include "review/hugepages.h"

#include <QStringDecoder>

namespace TextRules {

std::optional<QString> strictUTF8(QByteArrayView bytes, ByteOrderMark byteOrderMark)
{
    QString text;
    if (!appendStrictUTF8(text, bytes, byteOrderMark))
        return std::nullopt;
    return text;
}

bool appendStrictUTF8(QString &text, QByteArrayView bytes, ByteOrderMark byteOrderMark)
{
    // Stateless, so that a sequence cut off at the end is an error rather than pending input.
    QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    if (byteOrderMark == ByteOrderMark::keep)
        flags |= QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(QStringConverter::Utf8, flags);
    const qsizetype kept = text.size();
    const qsizetype needed = kept + decoder.requiredSpace(bytes.size());
    if (needed > text.capacity()) {
        text.reserve(needed);
        // Decoded into a buffer of our own, so that a long file's text is written into huge pages.
        HugePages::advise(text.data(), text.capacity() * qsizetype(sizeof(QChar)));
    }
    // The characters past the text are not set: the decoder writes them.
    text.resize(needed);
    const QChar *const end = decoder.appendToBuffer(text.data() + kept, bytes);
    text.truncate(decoder.hasError() ? kept : end - text.constData());
    return !decoder.hasError();
}

std::optional<qint64> signedInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Accumulate on the negative side so that the most negative value parses too.
        const auto scaled = Checked::mul(value, 10);
        if (!scaled)
            return std::nullopt;
        const auto next = Checked::sub(*scaled, qint64(c - u'0'));
        if (!next)
            return std::nullopt;
        value = *next;
    }
    if (negative)
        return value;
    return Checked::mul(value, -1);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool belongsTo(QChar c, TrimSet set)
{
    switch (set) {
    case TrimSet::spacesAndTabs:
        return c == u' ' || c == u'\t';
    case TrimSet::whiteSpace:
        return c == u'\t' || c.category() == QChar::Separator_Space;
    case TrimSet::whiteSpaceAndLineBreaks:
        return c == u'\t' || c.category() == QChar::Separator_Space || isLineBreak(c);
    }
    return false;
}

QStringView trimmed(QStringView text, TrimSet set)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && belongsTo(text[begin], set))
        ++begin;
    while (end > begin && belongsTo(text[end - 1], set))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace TextRules
