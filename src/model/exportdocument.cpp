#include "model/exportdocument.h"

#include <QCoreApplication>

#include <iterator>

namespace Model {

namespace {

/// What the save dialog shows for each kind, in the order of the kinds.
struct KindTexts {
    const char *suffix;
    const char *filterName;
    const char *message;
};

constexpr KindTexts kindTexts[] = {
    {"fcpxml", QT_TRANSLATE_NOOP("ExportDocument", "Final Cut Pro XML"),
     QT_TRANSLATE_NOOP("ExportDocument", "Final Cut Pro markers (.fcpxml).")},
    {"srt", QT_TRANSLATE_NOOP("ExportDocument", "SubRip subtitles"),
     QT_TRANSLATE_NOOP("ExportDocument", "Subtitles (.srt) \u2014 plays in any video player.")},
    {"edl", QT_TRANSLATE_NOOP("ExportDocument", "Edit decision list"),
     QT_TRANSLATE_NOOP("ExportDocument", "DaVinci Resolve markers (.edl).")},
    {"xml", QT_TRANSLATE_NOOP("ExportDocument", "XML document"),
     QT_TRANSLATE_NOOP("ExportDocument", "Adobe Premiere Pro sequence (.xml).")},
    {"txt", QT_TRANSLATE_NOOP("ExportDocument", "Plain text"),
     QT_TRANSLATE_NOOP("ExportDocument", "Avid Media Composer locators (.txt).")},
    {"pdf", QT_TRANSLATE_NOOP("ExportDocument", "PDF document"),
     QT_TRANSLATE_NOOP("ExportDocument", "PDF review report \u2014 for people, not an NLE.")},
    {"html", QT_TRANSLATE_NOOP("ExportDocument", "HTML page"),
     QT_TRANSLATE_NOOP("ExportDocument", "A page a client can comment on \u2014 no Vellumar install required.")},
};
static_assert(std::size(kindTexts) == 7, "one row per kind of export");

const KindTexts &textsOf(ExportDocument::Kind kind)
{
    return kindTexts[static_cast<std::size_t>(kind)];
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportDocument", text);
}

} // namespace

ExportFileType fileType(ExportDocument::Kind kind)
{
    const KindTexts &texts = textsOf(kind);
    const QString suffix = QString::fromLatin1(texts.suffix);
    return ExportFileType{suffix, tr(texts.filterName) + u" (*."_qs + suffix + u')'};
}

Export Export::of(ExportDocument document, QString name)
{
    const ExportDocument::Kind kind = document.kind();
    return Export{std::move(document), std::move(name), fileType(kind), tr(textsOf(kind).message)};
}

} // namespace Model
