#pragma once

#include <QString>
#include <QStringView>

// How the comment search compares texts: letter case is folded fully ("Straße" reads "strasse",
// "ﬁ" reads "fi"), accents and other marks count, and a precomposed letter matches its
// decomposed spelling.
namespace SearchFolding {

/// The text as the search compares it: composed (NFC), fully case-folded, composed again.
[[nodiscard]] QString folded(QStringView text);

/// Whether the text holds the needle, which must already be `folded`. Plain ASCII text is
/// compared in place; only other text is folded, once per call.
[[nodiscard]] bool contains(QStringView text, const QString &foldedNeedle);

} // namespace SearchFolding
