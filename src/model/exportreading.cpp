#include "model/exportreading.h"

#include "review/avidlocatorreader.h"
#include "review/commentparser.h"
#include "review/edlreader.h"
#include "review/frameioreader.h"
#include "review/parseerror.h"
#include "review/textrules.h"

#include <QFileInfo>

#include <algorithm>

namespace Model {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isSpaceOrTab);
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back()))
        text.chop(1);
    return text;
}

// Every run of tabs becomes one tab: tab-separated exports pad their columns with extra tabs.
QByteArray collapsedTabs(const QString &text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t' && i > 0 && text[i - 1] == u'\t')
            continue;
        collapsed.append(text[i]);
    }
    return collapsed.toUtf8();
}

CommentSource readTabSeparatedText(const QByteArray &data, const ReadingInputs &in, const ReadMonitor &monitor)
{
    const std::optional<QString> text = TextRules::strictUTF8(data, TextRules::ByteOrderMark::drop);
    if (!text)
        throw ParseError::notReadable();
    if (CommentParser::looksLikeAvidLocatorText(*text)) {
        return CommentParser::parseAvidLocatorText(*text, in.fallbackName, in.frameRate, in.knownTotal,
                                                   in.avidStartTimecode);
    }
    monitor.reached(0.1);
    return CommentParser::parseCSV(collapsedTabs(*text), u'\t', in.fallbackName, in.frameRate, in.knownTotal,
                                   in.columnMapping, monitor.part(0.15, 1));
}

} // namespace

QString lowerCasedExtension(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

bool hasCommentReader(const QString &extension)
{
    static const QStringList read{u"fiojson"_qs, u"json"_qs, u"csv"_qs, u"txt"_qs, u"edl"_qs, u"xml"_qs};
    return read.contains(extension);
}

CommentSource readCommentExport(const QByteArray &data, const QString &extension, const ReadingInputs &in,
                                const ReadMonitor &monitor)
{
    if (extension == u"fiojson" || extension == u"json")
        return CommentParser::parseFrameIO(data, in.fallbackName, monitor);
    if (extension == u"csv") {
        return CommentParser::parseCSV(data, u',', in.fallbackName, in.frameRate, in.knownTotal, in.columnMapping,
                                       monitor);
    }
    if (extension == u"txt")
        return readTabSeparatedText(data, in, monitor);
    monitor.reached(0);
    if (extension == u"edl")
        return CommentParser::parseEDL(data, in.fallbackName, in.frameRate, in.knownTotal, in.edlStartTimecode);
    if (extension == u"xml") {
        return CommentParser::parseAvidLocatorXML(data, in.fallbackName, in.frameRate, in.knownTotal,
                                                  in.avidStartTimecode);
    }
    throw ParseError::unsupportedFormat(extension);
}

CommentSource readExportAs(const QByteArray &data, const QString &extension, const ReadRecipe &recipe,
                           const ReadMonitor &monitor)
{
    CommentSource source = readCommentExport(data, extension, recipe.inputs, monitor);
    applyCommenterOverride(source, recipe.commenterName, recipe.overrideCommenter);
    if (recipe.videoWidth)
        source.width = *recipe.videoWidth;
    if (recipe.videoHeight)
        source.height = *recipe.videoHeight;
    return source;
}

std::optional<qint64> durationFrames(const QString &text)
{
    const std::optional<qint64> frames = TextRules::signedInteger(trimmedSpacesAndTabs(text));
    if (frames && *frames > 0)
        return frames;
    return std::nullopt;
}

bool readsWithImportSettings(const QString &extension)
{
    return extension == u"csv" || extension == u"txt" || extension == u"edl" || extension == u"xml";
}

void applyCommenterOverride(CommentSource &source, const QString &commenterName, bool overrideAll)
{
    const QString unknown = CommentParser::unknownCommenter();
    for (ReviewComment &comment : source.comments) {
        if (overrideAll || comment.commenter == unknown || isBlank(comment.commenter))
            comment.commenter = commenterName;
    }
}

void keepCommentIDs(CommentSource &source, QList<QUuid> &ids)
{
    for (ReviewComment &comment : source.comments) {
        if (comment.index < 0)
            continue;
        if (comment.index >= ids.size())
            ids.resize(comment.index + 1);
        QUuid &known = ids[comment.index];
        if (known.isNull())
            known = comment.id;
        else
            comment.id = known;
    }
}

} // namespace Model
