#include "model/exporttabs.h"

#include "export/exportfilename.h"
#include "platform/keylabel.h"

#include <QCoreApplication>

#include <iterator>

namespace Model {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportTabs", text);
}

QString named(const CommentSource &source, const QString &kind)
{
    return sanitizedFileName(source.name) + kind;
}

} // namespace

const QList<MarkerTarget> &allMarkerTargets()
{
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

namespace {

/// The help texts of each tab's buttons, in tab order; %1 is the shortcut.
struct HelpTexts {
    const char *save;
    const char *send;
};

constexpr HelpTexts helpTexts[] = {
    {QT_TRANSLATE_NOOP("ExportTabs", "Save the Final Cut Pro markers (.fcpxml) (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send the Final Cut Pro markers (.fcpxml) (%1)")},
    {QT_TRANSLATE_NOOP("ExportTabs", "Save the DaVinci Resolve markers (.edl) (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send the DaVinci Resolve markers (.edl) (%1)")},
    {QT_TRANSLATE_NOOP("ExportTabs", "Save the Premiere Pro markers (.xml) (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send the Premiere Pro markers (.xml) (%1)")},
    {QT_TRANSLATE_NOOP("ExportTabs", "Save the Avid locators (.txt) (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send the Avid locators (.txt) (%1)")},
    {QT_TRANSLATE_NOOP("ExportTabs", "Save the subtitles (.srt) (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send the subtitles (.srt) (%1)")},
    {QT_TRANSLATE_NOOP("ExportTabs", "Save the PDF review notes (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send the PDF review notes (%1)")},
    {QT_TRANSLATE_NOOP("ExportTabs", "Save this round's Web Review page (%1)"),
     QT_TRANSLATE_NOOP("ExportTabs", "Send this round's Web Review page (%1)")},
};
static_assert(std::size(helpTexts) == 7, "one row per export tab");

const HelpTexts &helpTextsOf(ExportTab tab)
{
    return helpTexts[static_cast<std::size_t>(tab)];
}

} // namespace

QString saveHelpText(ExportTab tab)
{
    return tr(helpTextsOf(tab).save).arg(Platform::keyLabel(exportShortcut()));
}

QString sendHelpText(ExportTab tab)
{
    return tr(helpTextsOf(tab).send).arg(Platform::keyLabel(shareShortcut()));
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
