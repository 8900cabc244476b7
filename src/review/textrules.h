#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The text rules every reader of outside files shares, and the model and the writers with them:
// bytes are text only when they are valid UTF-8, an integer is a plain decimal within 64 bits, and
// a trim takes one named set of characters from both ends.
namespace TextRules {

/// What the decoder does with a byte-order mark at the very start.
enum class ByteOrderMark { keep, drop };

/// The bytes as UTF-8 text; none when any sequence is invalid or cut off at the end. Nothing is
/// ever replaced by U+FFFD.
[[nodiscard]] std::optional<QString> strictUTF8(QByteArrayView bytes, ByteOrderMark byteOrderMark);
/// The same, decoded after the text already in `text`, in its buffer when that has room; false
/// (and the text as it was) when the bytes are not UTF-8.
[[nodiscard]] bool appendStrictUTF8(QString &text, QByteArrayView bytes, ByteOrderMark byteOrderMark);

/// An optional "+" or "-" followed by one or more ASCII digits, nothing else, within the signed
/// 64-bit range; none otherwise.
[[nodiscard]] std::optional<qint64> signedInteger(QStringView text);

/// The characters a trim takes. Each field names its set once, so that a field never trims by
/// another field's rule by accident.
enum class TrimSet {
    /// U+0020 and U+0009 only: no other space and no line break.
    spacesAndTabs,
    /// Tab and every space separator (category Zs: U+0020, U+00A0, U+3000 and the rest); line
    /// breaks stay.
    whiteSpace,
    /// White space and the line breaks: the set QString::trimmed takes.
    whiteSpaceAndLineBreaks,
};

/// U+000A to U+000D, U+0085, U+2028 and U+2029.
[[nodiscard]] bool isLineBreak(QChar c);

[[nodiscard]] bool belongsTo(QChar c, TrimSet set);

/// The text without the characters of the set at either end; inner ones stay.
[[nodiscard]] QStringView trimmed(QStringView text, TrimSet set);

} // namespace TextRules
