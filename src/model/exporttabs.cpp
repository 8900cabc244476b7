/*
 * Supplies the wording, shortcuts and file names for exporting comments. The texts pass through
 * one translation helper, and the save and send help texts take their key label from the same
 * shortcut functions that callers can read, so a changed shortcut shows up in both. File names
 * share one helper that cleans the set's name before a fixed kind is added. The only state kept is
 * the constant list of marker targets.
 */
#include "model/exporttabs.h"

#include "export/exportfilename.h"
#include "platform/keylabel.h"

#include <QCoreApplication>

namespace Model {

namespace {

// Looks the text up under the fixed context "ExportTabs"; where no translation is installed, Qt
// returns the source text itself.
QString tr(const char *text)
{
    return QCoreApplication::translate("ExportTabs", text);
}

// Only the name is sanitized. The kind is appended as it stands, so callers must pass text that is
// valid in a file name, with its own leading separator: a name that cleans to "Reel 1" gives "Reel
// 1 - Comments".
QString named(const CommentSource &source, const QString &kind)
{
    return sanitizedFileName(source.name) + kind;
}

} // namespace

const QList<MarkerTarget> &allMarkerTargets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<MarkerTarget> targets{MarkerTarget::browserClip, MarkerTarget::referenceTimeline,
                                             MarkerTarget::referenceTimelineWithTitle};
    return targets;
}

QString title(MarkerTarget target)
{
    switch (target) {
    case MarkerTarget::browserClip:
        return tr("On the browser clip");
    case MarkerTarget::referenceTimeline:
        return tr("On a reference timeline");
    case MarkerTarget::referenceTimelineWithTitle:
        return tr("On a reference timeline with title");
    }
    // The switch has no default, so compilers can warn about an enumerator without a case.
    // Reaching this point is undefined behaviour, so a new target needs its own case.
    Q_UNREACHABLE();
}

QKeySequence exportShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}

QKeySequence shareShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
}

QString saveHelpText(ExportTab tab)
{
    const QString keys = Platform::keyLabel(exportShortcut());
    switch (tab) {
    case ExportTab::finalCutPro:
        // The key label is filled in after translation, because the lookup needs the literal text
        // with its %1.
        return tr("Save the Final Cut Pro markers (.fcpxml) (%1)").arg(keys);
    case ExportTab::daVinci:
        return tr("Save the DaVinci Resolve markers (.edl) (%1)").arg(keys);
    case ExportTab::premiere:
        return tr("Save the Premiere Pro markers (.xml) (%1)").arg(keys);
    case ExportTab::avid:
        return tr("Save the Avid locators (.txt) (%1)").arg(keys);
    case ExportTab::subtitles:
        return tr("Save the subtitles (.srt) (%1)").arg(keys);
    case ExportTab::report:
        return tr("Save the PDF review notes (%1)").arg(keys);
    case ExportTab::webReview:
        return tr("Save this round's Web Review page (%1)").arg(keys);
    }
    Q_UNREACHABLE();
}

QString sendHelpText(ExportTab tab)
{
    const QString keys = Platform::keyLabel(shareShortcut());
    switch (tab) {
    case ExportTab::finalCutPro:
        return tr("Send the Final Cut Pro markers (.fcpxml) (%1)").arg(keys);
    case ExportTab::daVinci:
        return tr("Send the DaVinci Resolve markers (.edl) (%1)").arg(keys);
    case ExportTab::premiere:
        return tr("Send the Premiere Pro markers (.xml) (%1)").arg(keys);
    case ExportTab::avid:
        return tr("Send the Avid locators (.txt) (%1)").arg(keys);
    case ExportTab::subtitles:
        return tr("Send the subtitles (.srt) (%1)").arg(keys);
    case ExportTab::report:
        return tr("Send the PDF review notes (%1)").arg(keys);
    case ExportTab::webReview:
        return tr("Send this round's Web Review page (%1)").arg(keys);
    }
    Q_UNREACHABLE();
}

QString commentMarkersFileName(const CommentSource &source)
{
    return named(source, u" - Comment Markers"_qs);
}

QString premiereMarkersFileName(const CommentSource &source)
{
    return named(source, u" - Premiere Markers"_qs);
}

QString avidLocatorsFileName(const CommentSource &source)
{
    return named(source, u" - Avid Locators"_qs);
}

QString subtitlesFileName(const CommentSource &source)
{
    return named(source, u" - Comments"_qs);
}

QString reviewNotesFileName(const CommentSource &source)
{
    return named(source, u" - Review Notes"_qs);
}

} // namespace Model
