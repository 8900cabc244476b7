#pragma once

#include <QStringView>

#include <optional>

// User-perceived characters (extended grapheme clusters) as ICU finds them. Qt's own boundary
// finder cuts Devanagari, Thai and Khmer by code unit and splits a flag after an emoji, so every
// count of characters goes through here.
namespace Graphemes {

/// The offset just after the first `count` characters when the text holds more than `count`;
/// none when it holds `count` or fewer. The offset never falls inside a cluster or a surrogate pair.
[[nodiscard]] std::optional<qsizetype> endOfFirst(QStringView text, qsizetype count);

/// True when a character boundary lies at `position` (0 and the text's size always are).
[[nodiscard]] bool isBoundary(QStringView text, qsizetype position);

} // namespace Graphemes
