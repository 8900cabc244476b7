/*
 * Turns an export's bytes into a comment set in two stages. The parse picks a reader by extension
 * and yields records tagged with the start timecode they count from; the second stage applies
 * rate, length, timecode, commenter and picture size to those records. Because these settings come
 * in only then, a re-read can start from kept records without touching the bytes. The column
 * mapping is the exception: it shapes the records, so a changed mapping needs a new parse. Comment
 * ids stay stable through a table the caller owns and passes back in.
 */
#include "model/exportreading.h"

#include "review/avidlocatorreader.h"
#include "review/commentparser.h"
#include "review/edlreader.h"
#include "review/parseerror.h"
#include "review/textrules.h"

#include <QFileInfo>

#include <utility>

namespace Model {

namespace {

// Every run of tabs becomes one tab: tab-separated exports pad their columns with extra tabs.
QByteArray collapsedTabs(const QString &text)
{
    // The look back is at the input, not the output, so the first tab of a run stays and the rest
    // go: "a\t\t\tb" becomes "a\tb".
    QString collapsed;
    collapsed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t' && i > 0 && text[i - 1] == u'\t')
            continue;
        collapsed.append(text[i]);
    }
    return collapsed.toUtf8();
}

// A .txt can hold Avid locators or a tab-separated table, and the content decides. The locator
// test sees the decoded text before its tabs are collapsed; the mapping matters only for the
// table.
ParsedExport parseTabSeparatedText(const QByteArray &data,
                                   const std::optional<CommentParser::CSVColumnMapping> &columnMapping,
                                   const ReadMonitor &monitor)
{
    const std::optional<QString> text = TextRules::strictUTF8(data, TextRules::ByteOrderMark::drop);
    if (!text)
        throw ParseError::notReadable();
    if (CommentParser::looksLikeAvidLocatorText(*text))
        return {CommentParser::avidLocatorTextRecords(*text), ParsedExport::Start::avid};
    monitor.reached(0.1);
    return {CommentParser::csvRecords(collapsedTabs(*text), u'\t', columnMapping, monitor.part(0.15, 1)),
            ParsedExport::Start::none};
}

} // namespace

QString lowerCasedExtension(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

bool hasCommentReader(const QString &extension)
{
    // Must name the same extensions as the branches of parseCommentExport(). The match is
    // case-sensitive, so "CSV" is refused unless it went through lowerCasedExtension() first.
    static const QStringList read{u"fiojson"_qs, u"json"_qs, u"csv"_qs, u"txt"_qs, u"edl"_qs, u"xml"_qs};
    return read.contains(extension);
}

bool KeptRecords::parsedFrom(const KeptBytes &bytes, const QString &ext,
                             const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    // The kept bytes are shared with the records' copy, so the comparison is mostly no scan.
    return extension == ext && columnMapping == mapping && data == bytes;
}

qsizetype KeptRecords::recordCount() const
{
    if (const auto *csv = std::get_if<CommentParser::CSVRecords>(&parsed.records))
        return csv->records.size();
    if (const auto *frameIO = std::get_if<CommentParser::FrameIORecords>(&parsed.records))
        return frameIO->source.comments.size();
    return std::get<ReaderText::TimelineRecords>(parsed.records).records.size();
}

ReadRecipe recipeUsedBy(const ParsedExport &parsed, ReadRecipe recipe)
{
    // Unread settings get fixed neutral values, so that recipes differing only in those compare
    // equal: for CSV records both start timecodes are cleared, and changing either leaves the
    // result the same.
    ReadingInputs &inputs = recipe.inputs;
    if (std::holds_alternative<CommentParser::FrameIORecords>(parsed.records)) {
        inputs.frameRate = FrameRate();
        inputs.knownTotal.reset();
    }
    if (parsed.start != ParsedExport::Start::edl)
        inputs.edlStartTimecode.clear();
    if (parsed.start != ParsedExport::Start::avid)
        inputs.avidStartTimecode.clear();
    return recipe;
}

ParsedExport parseCommentExport(const QByteArray &data, const QString &extension,
                                const std::optional<CommentParser::CSVColumnMapping> &columnMapping,
                                const ReadMonitor &monitor)
{
    using Start = ParsedExport::Start;
    if (extension == u"fiojson" || extension == u"json")
        return {CommentParser::frameIORecords(data, monitor), Start::none};
    if (extension == u"csv")
        return {CommentParser::csvRecords(data, u',', columnMapping, monitor), Start::none};
    if (extension == u"txt")
        return parseTabSeparatedText(data, columnMapping, monitor);
    // The two readers below take no monitor, so this is the last point at which a stop is noticed
    // before they run to their end.
    monitor.reached(0);
    if (extension == u"edl")
        return {CommentParser::edlRecords(data), Start::edl};
    if (extension == u"xml")
        return {CommentParser::avidLocatorXMLRecords(data), Start::avid};
    throw ParseError::unsupportedFormat(extension);
}

CommentSource parsedCommentSource(const ParsedExport &parsed, const ReadingInputs &in,
                                  const CommentParser::CommentFinish &finish)
{
    if (const auto *csv = std::get_if<CommentParser::CSVRecords>(&parsed.records))
        return CommentParser::csvSource(*csv, in.fallbackName, in.frameRate, in.knownTotal, finish);
    if (const auto *frameIO = std::get_if<CommentParser::FrameIORecords>(&parsed.records)) {
        // This reader's call takes no finish, so it is applied to the set afterwards; the other
        // two kinds hand it to their reader.
        CommentSource source = CommentParser::frameIOSource(*frameIO, in.fallbackName);
        finish.applyTo(source.comments);
        return source;
    }
    const auto &timeline = std::get<ReaderText::TimelineRecords>(parsed.records);
    // Timeline records come from parseCommentExport() tagged edl or avid, so whatever is not edl
    // takes the Avid start.
    const QString &start = parsed.start == ParsedExport::Start::edl ? in.edlStartTimecode : in.avidStartTimecode;
    return ReaderText::timelineSource(timeline, in.fallbackName, in.frameRate, in.knownTotal, start, finish);
}

CommentSource readCommentExport(const QByteArray &data, const QString &extension, const ReadingInputs &in,
                                const ReadMonitor &monitor)
{
    return parsedCommentSource(parseCommentExport(data, extension, in.columnMapping, monitor), in);
}

CommentSource readExportAs(const QByteArray &data, const QString &extension, const ReadRecipe &recipe,
                           const ReadMonitor &monitor)
{
    return readExportKeepingRecords(data, extension, recipe, monitor).source;
}

RecordsAndSource readExportKeepingRecords(const QByteArray &data, const QString &extension, const ReadRecipe &recipe,
                                          const ReadMonitor &monitor)
{
    RecordsAndSource read{parseCommentExport(data, extension, recipe.inputs.columnMapping, monitor), {}};
    read.source = sourceByRecipe(read.parsed, recipe);
    return read;
}

CommentSource sourceByRecipe(const ParsedExport &parsed, const ReadRecipe &recipe, QList<QUuid> *keptIDs)
{
    // CommentFinish gets the rule's address, so the rule is a named local that outlives the call.
    const CommentParser::CommenterRule rule{recipe.commenterName, recipe.overrideCommenter};
    CommentSource source = parsedCommentSource(parsed, recipe.inputs, CommentParser::CommentFinish(&rule, keptIDs));
    if (recipe.videoWidth)
        source.width = *recipe.videoWidth;
    if (recipe.videoHeight)
        source.height = *recipe.videoHeight;
    return source;
}

std::optional<qint64> durationFrames(const QString &text)
{
    // " 250 " gives 250; "0", "-5" and text that is no integer give none.
    const std::optional<qint64> frames =
        TextRules::signedInteger(TextRules::trimmed(text, TextRules::TrimSet::spacesAndTabs));
    if (frames && *frames > 0)
        return frames;
    return std::nullopt;
}

bool readsWithImportSettings(const QString &extension)
{
    // JSON exports are left out because their records bring their own rate and length, which is
    // also why recipeUsedBy() clears those inputs.
    return extension == u"csv" || extension == u"txt" || extension == u"edl" || extension == u"xml";
}

void applyCommenterOverride(CommentSource &source, const QString &commenterName, bool overrideAll)
{
    const CommentParser::CommenterRule rule{commenterName, overrideAll};
    CommentParser::CommentFinish(&rule, nullptr).applyTo(source.comments);
}

void keepRecordIDs(const ParsedExport &parsed, QList<QUuid> &ids)
{
    const CommentParser::CommentFinish keep(nullptr, &ids);
    // id() is called for what it records in the table, so its result is dropped.
    const auto record = [&keep](qint64 index, const QUuid &id) { (void)keep.id(index, [&id] { return id; }); };
    // Indexes rise with the records: the last one sizes the table at once.
    if (const auto *csv = std::get_if<CommentParser::CSVRecords>(&parsed.records)) {
        if (!csv->records.isEmpty())
            keep.expectIndexesUpTo(csv->index(csv->records.size() - 1));
        for (qsizetype place = 0; place < csv->records.size(); ++place)
            record(csv->index(place), csv->ids.at(place));
    } else if (const auto *frameIO = std::get_if<CommentParser::FrameIORecords>(&parsed.records)) {
        // applyTo() writes to the comments it is given, so it works on a copy that is thrown away;
        // what remains is the ids recorded in the table.
        QList<ReviewComment> comments = frameIO->source.comments;
        keep.applyTo(comments);
    } else {
        const auto &timeline = std::get<ReaderText::TimelineRecords>(parsed.records);
        keep.expectIndexesUpTo(timeline.records.size() - 1);
        for (qsizetype place = 0; place < timeline.records.size(); ++place)
            record(place, timeline.ids.at(place));
    }
}

void keepCommentIDs(CommentSource &source, QList<QUuid> &ids)
{
    CommentParser::CommentFinish(nullptr, &ids).applyTo(source.comments);
}

ReadSetFacts readSetFacts(const CommentSource &source)
{
    ReadSetFacts read;
    // Shares the list's storage instead of copying the comments, which is what describes() tests.
    // A later write to the source's list detaches it, and the facts then no longer count as its
    // own.
    read.comments = source.comments;
    read.facts = commentListFacts(read.comments);
    return read;
}

} // namespace Model
