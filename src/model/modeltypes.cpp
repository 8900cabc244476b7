/*
 * Gives the model's enums their stored texts, lists and titles, and converts the column form to
 * and from a parser mapping. One table per enum serves the list of cases, the text written for a
 * case and the lookup of a case from text, so the three cannot drift apart. Titles are translated
 * and kept apart from the stored texts, so a change of language leaves stored values readable. A
 * new case needs a table row and a branch in each switch over its enum.
 */
#include "model/modeltypes.h"

#include "export/rawvalues.h"

#include <QCoreApplication>

namespace Model {

namespace {

// The row order is the strip order that allExportTabs hands out. The texts are what gets stored:
// renaming one makes values stored earlier come back as none from exportTabFromRawValue.
constexpr RawValues::Row<ExportTab> exportTabNames[] = {
    {ExportTab::finalCutPro, u"finalCutPro"},
    {ExportTab::daVinci, u"daVinci"},
    {ExportTab::premiere, u"premiere"},
    {ExportTab::avid, u"avid"},
    {ExportTab::subtitles, u"subtitles"},
    {ExportTab::report, u"report"},
    {ExportTab::webReview, u"webReview"},
};

constexpr RawValues::Row<TabLabelDisplay> tabLabelDisplayNames[] = {
    {TabLabelDisplay::iconAndText, u"iconAndText"},
    {TabLabelDisplay::iconOnly, u"iconOnly"},
    {TabLabelDisplay::textOnly, u"textOnly"},
};

constexpr RawValues::Row<WebReviewVideoMode> webReviewVideoModeNames[] = {
    {WebReviewVideoMode::downloadLink, u"downloadLink"},
    {WebReviewVideoMode::vimeo, u"vimeo"},
    {WebReviewVideoMode::localFile, u"localFile"},
};

} // namespace

const QList<ExportTab> &allExportTabs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the language makes this initialization thread-safe.
    static const QList<ExportTab> tabs = RawValues::allCases(exportTabNames);
    return tabs;
}

bool isEditorTab(ExportTab tab)
{
    // Without a default branch the compiler can warn when a new tab is not sorted into either
    // group. A value outside the enum reaches Q_UNREACHABLE, which is undefined behaviour, so a
    // number must be checked before it is cast to a tab.
    switch (tab) {
    case ExportTab::finalCutPro:
    case ExportTab::daVinci:
    case ExportTab::premiere:
    case ExportTab::avid:
        return true;
    case ExportTab::subtitles:
    case ExportTab::report:
    case ExportTab::webReview:
        return false;
    }
    Q_UNREACHABLE();
}

QString title(ExportTab tab)
{
    // Each title is a literal inside its own translate call because Qt's lupdate collects texts
    // from the source; a title passed in a variable would not be found.
    switch (tab) {
    case ExportTab::finalCutPro:
        return QCoreApplication::translate("ExportTab", "Final Cut Pro");
    case ExportTab::daVinci:
        return QCoreApplication::translate("ExportTab", "DaVinci Resolve");
    case ExportTab::premiere:
        return QCoreApplication::translate("ExportTab", "Premiere Pro");
    case ExportTab::avid:
        return QCoreApplication::translate("ExportTab", "Avid Media Composer");
    case ExportTab::subtitles:
        return QCoreApplication::translate("ExportTab", "Subtitles");
    case ExportTab::report:
        return QCoreApplication::translate("ExportTab", "PDF Report");
    case ExportTab::webReview:
        return QCoreApplication::translate("ExportTab", "Web Review");
    }
    Q_UNREACHABLE();
}

QString rawValue(ExportTab tab)
{
    return RawValues::text(exportTabNames, tab);
}

std::optional<ExportTab> exportTabFromRawValue(QStringView raw)
{
    return RawValues::find(exportTabNames, raw);
}

const QList<TabLabelDisplay> &allTabLabelDisplays()
{
    static const QList<TabLabelDisplay> displays = RawValues::allCases(tabLabelDisplayNames);
    return displays;
}

QString title(TabLabelDisplay display)
{
    switch (display) {
    case TabLabelDisplay::iconAndText:
        return QCoreApplication::translate("TabLabelDisplay", "Icon and Text");
    case TabLabelDisplay::iconOnly:
        return QCoreApplication::translate("TabLabelDisplay", "Icon Only");
    case TabLabelDisplay::textOnly:
        return QCoreApplication::translate("TabLabelDisplay", "Text Only");
    }
    Q_UNREACHABLE();
}

QString rawValue(TabLabelDisplay display)
{
    return RawValues::text(tabLabelDisplayNames, display);
}

std::optional<TabLabelDisplay> tabLabelDisplayFromRawValue(QStringView raw)
{
    return RawValues::find(tabLabelDisplayNames, raw);
}

const QList<WebReviewVideoMode> &allWebReviewVideoModes()
{
    static const QList<WebReviewVideoMode> modes = RawValues::allCases(webReviewVideoModeNames);
    return modes;
}

QString rawValue(WebReviewVideoMode mode)
{
    return RawValues::text(webReviewVideoModeNames, mode);
}

std::optional<WebReviewVideoMode> webReviewVideoModeFromRawValue(QStringView raw)
{
    return RawValues::find(webReviewVideoModeNames, raw);
}

PendingCSVMapping PendingCSVMapping::from(const std::optional<CommentParser::CSVColumnMapping> &mapping)
{
    if (!mapping)
        return {};
    // Filled by position, and the members all have the same type, so two swapped columns would
    // still compile. The order has to follow the declaration in PendingCSVMapping.
    return {mapping->timeColumn,      mapping->textColumn,       mapping->fileColumn,  mapping->authorColumn,
            mapping->completedColumn, mapping->annotationColumn, mapping->replyColumn, mapping->typeColumn};
}

std::optional<CommentParser::CSVColumnMapping> PendingCSVMapping::mapping() const
{
    // Only these two are required, and the check also makes the dereferences below valid. With
    // time and text chosen and nothing else, a mapping results whose other six columns are none;
    // with text alone there is no mapping. An empty but set string counts as chosen.
    if (!timeColumn || !textColumn)
        return std::nullopt;
    return CommentParser::CSVColumnMapping{*timeColumn,      *textColumn,       fileColumn,  authorColumn,
                                           completedColumn, annotationColumn, replyColumn, typeColumn};
}

} // namespace Model
