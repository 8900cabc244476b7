/*
 * Routes an opened path by its extension and describes what each kind of file picker offers, with
 * the extension functions below supplying the names that the routing compares against.
 */
#include "model/filepickers.h"

#include "model/exportreading.h"
#include "platform/audiovisual.h"

namespace Model {

OpenTarget openTarget(const QString &path)
{
    const QString extension = lowerCasedExtension(path);
    if (extension == webReviewReplyExtension())
        return OpenTarget::webReviewReply;
    // Both comparisons match the whole extension, so "cut.VELLUMAR" is lower-cased and lands here,
    // while "vellumarreview" does not.
    if (extension == documentExtension())
        return OpenTarget::document;
    if (Platform::isAudiovisual(path))
        return OpenTarget::media;
    // The fallback does not consult commentExportExtensions(): a path ending in ".log" also comes
    // here unless it counts as audiovisual.
    return OpenTarget::commentExport;
}

QList<PickerContent> pickerContents(FilePickerKind kind)
{
    switch (kind) {
    case FilePickerKind::commentExport:
        return {PickerContent::document, PickerContent::webReviewReply, PickerContent::commentExport,
                PickerContent::audiovisual};
    case FilePickerKind::webReviewReply:
        return {PickerContent::webReviewReply};
    case FilePickerKind::media:
        return {PickerContent::audiovisual};
    case FilePickerKind::library:
    case FilePickerKind::referenceFolder:
        return {PickerContent::folder};
    }
    // A kind without a case offers nothing.
    return {};
}

bool allowsMultipleSelection(FilePickerKind kind)
{
    return kind == FilePickerKind::commentExport || kind == FilePickerKind::webReviewReply;
}

QString documentExtension()
{
    return QStringLiteral("vellumar");
}

QString webReviewReplyExtension()
{
    return QStringLiteral("vellumarreview");
}

const QStringList &commentExportExtensions()
{
    static const QStringList extensions = {u"csv"_qs, u"txt"_qs, u"json"_qs, u"fiojson"_qs, u"edl"_qs, u"xml"_qs};
    return extensions;
}

} // namespace Model
