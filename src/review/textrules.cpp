#include "review/textrules.h"

#include "review/checkedmath.h"

#include <QStringDecoder>

namespace TextRules {

std::optional<QString> strictUTF8(QByteArrayView bytes, ByteOrderMark byteOrderMark)
{
    // Stateless, so that a sequence cut off at the end is an error rather than pending input.
    QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    if (byteOrderMark == ByteOrderMark::keep)
        flags |= QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(QStringConverter::Utf8, flags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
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

} // namespace TextRules
