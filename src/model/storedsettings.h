#pragma once

#include "export/pdfreportbuilder.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// How the model's settings are kept: their keys (a file contract) and how a stored value is read
// back. The INI backend gives every value back as text, so each reader accepts the stored type
// and its text form; anything else reads as none and the caller takes the default.
namespace StoredSettings {

inline const QString finalCutLibraryBookmarkKey = QStringLiteral("finalCutLibraryBookmark");
inline const QString lastSelectedEditorKey = QStringLiteral("lastSelectedEditor");
inline const QString tabLabelDisplayKey = QStringLiteral("tabLabelDisplay");
inline const QString davinciColorKey = QStringLiteral("davinciColor");
inline const QString davinciStartTimecodeKey = QStringLiteral("davinciStartTimecode");
inline const QString premiereSequenceNameKey = QStringLiteral("premiereSequenceName");
inline const QString premiereStartTimecodeKey = QStringLiteral("premiereStartTimecode");
inline const QString avidColorKey = QStringLiteral("avidColor");
inline const QString avidTrackKey = QStringLiteral("avidTrack");
inline const QString avidStartTimecodeKey = QStringLiteral("avidStartTimecode");
inline const QString reportPageSizeKey = QStringLiteral("reportPageSize");
inline const QString reportIncludesStillsKey = QStringLiteral("reportIncludesStills");
inline const QString includeTitlesKey = QStringLiteral("includeTitles");
inline const QString includeCommenterKey = QStringLiteral("includeCommenter");
inline const QString clipSuffixKey = QStringLiteral("clipSuffix");
inline const QString subtitleDurationKey = QStringLiteral("subtitleDuration");
inline const QString edlImportStartTimecodeKey = QStringLiteral("edlImportStartTimecode");
inline const QString commenterNameKey = QStringLiteral("commenterName");
inline const QString overrideImportedCommenterKey = QStringLiteral("overrideImportedCommenter");

/// A stored Boolean, or exactly the text "true" or "false".
[[nodiscard]] std::optional<bool> boolean(const QVariant &stored);
/// A stored whole number, or decimal text within 64 bits.
[[nodiscard]] std::optional<qint64> wholeNumber(const QVariant &stored);
/// Text as stored, never trimmed.
[[nodiscard]] std::optional<QString> text(const QVariant &stored);
/// Seconds a subtitle stays: the stored number when it is 1 or more, else 4.
[[nodiscard]] qint64 subtitleDuration(const QVariant &stored);
/// US Letter where the locale measures in US units, A4 elsewhere.
[[nodiscard]] PDFReportBuilder::PageSize defaultPageSize(const QLocale &locale);

} // namespace StoredSettings
