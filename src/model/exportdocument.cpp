/*
 * Works out what the save dialog shows for a finished export from its kind alone. Export::of()
 * asks one switch for the file type and another for the message line, then bundles both with the
 * document and the name, whose contents it does not look at. Neither switch has a default, and
 * running past one is undefined behaviour, so a new kind needs a case in both.
 */
#include "model/exportdocument.h"

#include <QCoreApplication>

namespace Model {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportDocument", text);
}

QString messageLine(ExportDocument::Kind kind)
{
    switch (kind) {
    case ExportDocument::Kind::fcpxml:
        return tr("Final Cut Pro markers (.fcpxml).");
    case ExportDocument::Kind::srt:
        return tr("Subtitles (.srt) \u2014 plays in any video player.");
    case ExportDocument::Kind::edl:
        return tr("DaVinci Resolve markers (.edl).");
    case ExportDocument::Kind::premiere:
        return tr("Adobe Premiere Pro sequence (.xml).");
    case ExportDocument::Kind::avid:
        return tr("Avid Media Composer locators (.txt).");
    case ExportDocument::Kind::pdf:
        return tr("PDF review report \u2014 for people, not an NLE.");
    case ExportDocument::Kind::webReview:
        return tr("A page a client can comment on \u2014 no Vellumar install required.");
    }
    Q_UNREACHABLE();
}

} // namespace

ExportFileType fileType(ExportDocument::Kind kind)
{
    // Only the name is translated; the suffix goes in as it is, so type("srt", "SubRip subtitles")
    // gives "srt" and, untranslated, "SubRip subtitles (*.srt)".
    const auto type = [](const char *suffix, const char *name) {
        const QString text = QString::fromLatin1(suffix);
        return ExportFileType{text, tr(name) + u" (*."_qs + text + u')'};
    };
    switch (kind) {
    case ExportDocument::Kind::fcpxml:
        return type("fcpxml", "Final Cut Pro XML");
    case ExportDocument::Kind::srt:
        return type("srt", "SubRip subtitles");
    case ExportDocument::Kind::edl:
        return type("edl", "Edit decision list");
    case ExportDocument::Kind::premiere:
        return type("xml", "XML document");
    case ExportDocument::Kind::avid:
        return type("txt", "Plain text");
    case ExportDocument::Kind::pdf:
        return type("pdf", "PDF document");
    case ExportDocument::Kind::webReview:
        return type("html", "HTML page");
    }
    Q_UNREACHABLE();
}

Export Export::of(ExportDocument document, QString name)
{
    // Read before the move: braced initialisers run left to right, so the last two would otherwise
    // ask a document already moved from.
    const ExportDocument::Kind kind = document.kind();
    return Export{std::move(document), std::move(name), fileType(kind), messageLine(kind)};
}

} // namespace Model
