/*
 * Builds the tab lists from fixed tables, pairing each export tab with a translated label and a
 * symbol name. Labels are translated on each call, so a list already taken keeps its old texts.
 */
#include "window/tabitems.h"

#include <QCoreApplication>

namespace Window {

using Model::ExportTab;

namespace {
QString tabLabel(const char *text)
{
    return QCoreApplication::translate("TabStrip", text);
}
} // namespace

// ExportArea relies on there being three items here: it treats button index 3, the one added after
// them, as the editor group.
QList<TabStripItem> outputItems()
{
    return {
        {ExportTab::webReview, tabLabel("Review"), QStringLiteral("person.crop.circle.badge.checkmark")},
        {ExportTab::report, tabLabel("PDF"), QStringLiteral("doc.richtext")},
        {ExportTab::subtitles, tabLabel("SRT"), QStringLiteral("captions.bubble")},
    };
}

QList<TabStripItem> editorItems()
{
    return {
        {ExportTab::finalCutPro, tabLabel("Final Cut"), QStringLiteral("film")},
        {ExportTab::daVinci, tabLabel("Resolve"), QStringLiteral("paintpalette")},
        {ExportTab::premiere, tabLabel("Premiere"), QStringLiteral("play.rectangle")},
        {ExportTab::avid, tabLabel("Avid"), QStringLiteral("squares.below.rectangle")},
    };
}

} // namespace Window
