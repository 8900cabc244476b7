#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The two text rules every reader of outside files shares, and the model with them: bytes are
// text only when they are valid UTF-8, and an integer is a plain decimal within 64 bits.
namespace TextRules {

/// What the decoder does with a byte-order mark at the very start.
enum class ByteOrderMark { keep, drop };

/// The bytes as UTF-8 text; none when any sequence is invalid or cut off at the end. Nothing is
/// ever replaced by U+FFFD.
[[nodiscard]] std::optional<QString> strictUTF8(QByteArrayView bytes, ByteOrderMark byteOrderMark);

/// An optional "+" or "-" followed by one or more ASCII digits, nothing else, within the signed
/// 64-bit range; none otherwise.
[[nodiscard]] std::optional<qint64> signedInteger(QStringView text);

} // namespace TextRules
