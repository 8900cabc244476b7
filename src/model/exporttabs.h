#pragma once

#include "model/modeltypes.h"
#include "review/reviewcomment.h"

#include <QKeySequence>
#include <QList>
#include <QString>

// What the export tabs show and name besides the files themselves: the marker target picker,
// the banner's reason, the file names and the button help texts.
namespace Model {

/// Where Final Cut Pro markers go, as the user picks it. Never stored: read from and written
/// to the two stored flags `useBrowserClip` and `includeTitles`.
enum class MarkerTarget { browserClip, referenceTimeline, referenceTimelineWithTitle };

/// Every target, in picker order.
[[nodiscard]] const QList<MarkerTarget> &allMarkerTargets();
/// "On the browser clip", "On a reference timeline", "On a reference timeline with title".
[[nodiscard]] QString title(MarkerTarget target);

/// The reason the Document window's banner shows; the missing video wins when both hold.
enum class ConversionBlocker { missingMedia, noCommentSelected };

/// The shortcuts of the Export and Share commands.
[[nodiscard]] QKeySequence exportShortcut();
[[nodiscard]] QKeySequence shareShortcut();

/// The help text of the tab's Export and Share buttons, naming the file and the shortcut.
[[nodiscard]] QString saveHelpText(ExportTab tab);
[[nodiscard]] QString sendHelpText(ExportTab tab);

// The export file names, without suffix: the set's name through `sanitizedFileName` (a name
// read from a file never becomes a path as it is), then the file's kind.
/// "<name> - Comment Markers": Final Cut Pro and DaVinci Resolve.
[[nodiscard]] QString commentMarkersFileName(const CommentSource &source);
/// "<name> - Premiere Markers".
[[nodiscard]] QString premiereMarkersFileName(const CommentSource &source);
/// "<name> - Avid Locators".
[[nodiscard]] QString avidLocatorsFileName(const CommentSource &source);
/// "<name> - Comments": the subtitles.
[[nodiscard]] QString subtitlesFileName(const CommentSource &source);
/// "<name> - Review Notes": the PDF report.
[[nodiscard]] QString reviewNotesFileName(const CommentSource &source);

} // namespace Model
