#include "review/csvreader.h"

#include "review/checkedmath.h"
#include "review/commentparser.h"
#include "review/csvtokenizer.h"
#include "review/parseerror.h"
#include "review/readertext.h"
#include "review/textrules.h"
#include "review/textruns.h"
#include "review/timecode.h"

#include <QLatin1StringView>
#include <QStringTokenizer>

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <new>
#include <string>

namespace {

void prefetchRecord(const CommentParser::CSVRecord *record)
{
    const char *const bytes = reinterpret_cast<const char *>(record);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(*record) - 1);
}

using CSVTokenizer::isStandaloneQuote;
using CSVTokenizer::ByteRowReader;
using CSVTokenizer::RowReader;
using CSVTokenizer::rowsAtMost;

// "White space" of the cell rules: spaces (any space separator) and tabs, not line breaks.
QStringView trimmedSpaces(QStringView s)
{
    return TextRules::trimmed(s, TextRules::TrimSet::whiteSpace);
}

// Lower-cased s equals the (lower-case ASCII) word. Unicode lower-casing of the whole text, as
// a cell like "COMMENT" written with the Kelvin sign still lower-cases to ASCII.
bool lowerEquals(QStringView s, QLatin1StringView word)
{
    bool ascii = true;
    for (QChar c : s) {
        if (c.unicode() > 0x7F) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return s.toString().toLower() == word;
    if (s.size() != word.size())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (c != static_cast<unsigned char>(word[i].toLatin1()))
            return false;
    }
    return true;
}

bool isTrueWord(QStringView cell)
{
    static constexpr std::array<QLatin1StringView, 7> words = {
        QLatin1StringView("yes"),  QLatin1StringView("true"),      QLatin1StringView("1"),
        QLatin1StringView("done"), QLatin1StringView("complete"),  QLatin1StringView("completed"),
        QLatin1StringView("resolved")};
    const QStringView trimmed = trimmedSpaces(cell);
    for (QLatin1StringView word : words) {
        if (lowerEquals(trimmed, word))
            return true;
    }
    return false;
}

// A number as the C library reads it ("12", "-0.5", "1e3", "0x1p4", "inf"): the whole text,
// without surrounding spaces. Read in the C locale so a decimal comma setting changes nothing.
std::optional<double> numberInCell(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Spaces (strtod would skip leading ones), NUL and anything beyond ASCII end the number.
        if (u <= 0x20 || u >= 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(u));
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(ascii.c_str(), &end, cLocale);
    if (end != ascii.c_str() + ascii.size())
        return std::nullopt;
    return value;
}

// Where a column's cell sits in a row: records are keyed by trimmed header names, a later
// column with the same name replacing an earlier one, and a short row lacks the later names.
class Column
{
public:
    Column(const QStringList &headers, const std::optional<QString> &name)
    {
        if (!name)
            return;
        const QStringView key = trimmedSpaces(*name);
        for (qsizetype j = headers.size() - 1; j >= 0; --j) {
            if (trimmedSpaces(headers[j]) == key)
                m_positions.append(j);
        }
    }

    /// The row's cell, or none when the row lacks it.
    [[nodiscard]] std::optional<QStringView> cell(const RowReader &row) const
    {
        // The last position the row reaches; a header of many equal names stays cheap.
        const auto it = std::upper_bound(m_positions.cbegin(), m_positions.cend(), row.size(), std::greater<>());
        if (it == m_positions.cend())
            return std::nullopt;
        return row[*it];
    }

private:
    QList<qsizetype> m_positions; // last first
};

// The repaired text, or none when the text stays as it is.
std::optional<QString> repairedMojibake(QStringView text)
{
    bool beyondASCII = false;
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        if (c.unicode() > 0x7F)
            beyondASCII = true;
    }
    if (!beyondASCII)
        return std::nullopt; // ASCII decodes to itself
    auto decoded = TextRules::strictUTF8(text.toLatin1(), TextRules::ByteOrderMark::keep);
    if (decoded && *decoded != text)
        return decoded;
    return std::nullopt;
}

QString repairedCell(QStringView cell)
{
    if (auto repaired = repairedMojibake(cell))
        return *std::move(repaired);
    return cell.toString();
}

// The same, keeping the cell's text in the store.
QString repairedText(QStringView cell, ReaderText::TextStore &texts)
{
    if (auto repaired = repairedMojibake(cell))
        return *std::move(repaired);
    return texts.add(cell);
}

// A reply cell wrapped in quotes of its own (left over when a tool quotes a field twice).
QStringView withoutWrappingQuotes(QStringView cell)
{
    const qsizetype last = cell.size() - 1;
    if (last >= 1 && isStandaloneQuote(cell, 0) && isStandaloneQuote(cell, last))
        return cell.sliced(1, last - 1);
    return cell;
}

// A text export's bytes as text; throws for bytes that are not UTF-8.
QString decodedExport(const QByteArray &data)
{
    // The byte-order mark is kept for the tokenizer to drop.
    auto text = TextRules::strictUTF8(data, TextRules::ByteOrderMark::keep);
    if (!text)
        throw ParseError::notReadable();
    return *std::move(text);
}

enum class TimeColumn { time, frame };

// The count a row without a frame joins: a timecode that none is at the rate, a drop-frame one,
// or a cell that is no time at all (a general note).
qint64 &skippedCount(CommentParser::CSVTime::Kind kind, qint64 &frameless, qint64 &unreadable, qint64 &dropFrame)
{
    using Kind = CommentParser::CSVTime::Kind;
    if (kind == Kind::dropFrame)
        return dropFrame;
    return kind == Kind::timecode || kind == Kind::unreadableTimecode ? unreadable : frameless;
}

// The time cell as the column holds it. A column named Frame takes a plain number; any other
// takes a timecode, or seconds, M:S or H:M:S (base 60) with decimal places.
CommentParser::CSVTime timeOf(QStringView cell, TimeColumn column)
{
    using CommentParser::CSVTime;
    const QStringView trimmed = trimmedSpaces(cell);
    if (column == TimeColumn::frame) {
        if (const auto number = numberInCell(trimmed)) {
            if (const auto frame = Checked::roundToInt64(*number))
                return CSVTime::frame(*frame);
        }
        return {};
    }
    if (isDropFrameTimecode(trimmed))
        return CSVTime::dropFrame();
    const auto pieces = qTokenize(trimmed, u':', Qt::SkipEmptyParts);
    qsizetype count = 0;
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        ++count;
    if (count == 0)
        return {};
    if (count == 4) {
        if (const auto fields = timecodeFields(trimmed))
            return CSVTime::timecode(*fields);
        return {};
    }
    double seconds = 0;
    for (QStringView piece : pieces) {
        const auto value = numberInCell(piece);
        if (!value)
            return {};
        seconds = seconds * 60 + *value;
    }
    return CSVTime::seconds(seconds);
}

} // namespace

QList<QHash<QString, QString>> parseCSVRecords(QStringView text, QChar separator)
{
    const QList<QStringList> rows = parseCSVRows(text, separator);
    QList<QHash<QString, QString>> records;
    if (rows.isEmpty())
        return records;
    QStringList names;
    for (const QString &cell : rows.first())
        names.append(trimmedSpaces(cell).toString());
    records.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        QHash<QString, QString> record;
        const qsizetype count = std::min(names.size(), row.size());
        for (qsizetype j = 0; j < count; ++j)
            record.insert(names[j], row[j]);
        records.append(std::move(record));
    }
    return records;
}

QString repairingLatin1Mojibake(const QString &text)
{
    return repairedMojibake(text).value_or(text);
}

namespace CommentParser {

std::optional<QString> firstHeader(const QStringList &words, const QStringList &headers)
{
    for (const QString &header : headers) {
        if (words.contains(trimmedSpaces(header).toString().toLower()))
            return header;
    }
    return std::nullopt;
}

std::optional<CSVColumnMapping> CSVColumnMapping::suggested(const QStringList &headers)
{
    auto time = firstHeader(HeaderWords::time(), headers);
    auto text = firstHeader(HeaderWords::text(), headers);
    if (!time || !text)
        return std::nullopt;
    return CSVColumnMapping{std::move(*time),
                            std::move(*text),
                            firstHeader(HeaderWords::file(), headers),
                            firstHeader(HeaderWords::author(), headers),
                            firstHeader(HeaderWords::completed(), headers),
                            firstHeader(HeaderWords::annotation(), headers),
                            firstHeader(HeaderWords::reply(), headers),
                            firstHeader(HeaderWords::type(), headers)};
}

CSVPreview csvPreview(const QByteArray &data, qsizetype sampleCount)
{
    const QString text = decodedExport(data);
    RowReader rows(text, u',');
    if (!rows.next())
        throw ParseError::noComments();
    CSVPreview preview;
    preview.headers = rows.toStringList();
    while (preview.sampleRows.size() < sampleCount && rows.next())
        preview.sampleRows.append(rows.toStringList());
    preview.suggestedMapping = CSVColumnMapping::suggested(preview.headers);
    return preview;
}

CSVTime CSVTime::frame(qint64 frame)
{
    CSVTime time;
    time.m_kind = Kind::frame;
    time.m_wide = frame;
    return time;
}

CSVTime CSVTime::timecode(const TimecodeFields &fields)
{
    constexpr qint64 narrowest = std::numeric_limits<quint32>::max();
    CSVTime time;
    // No rate gives these a frame: kept as a timecode without fields, they need no room for them.
    time.m_kind = Kind::unreadableTimecode;
    const auto clock = clockSeconds(fields);
    if (!clock)
        return time;
    if (fields.frames <= narrowest) {
        time.m_wide = *clock;
        time.m_narrow = static_cast<quint32>(fields.frames);
    } else if (*clock <= narrowest) {
        time.m_wide = fields.frames;
        time.m_narrow = static_cast<quint32>(*clock);
        time.m_wideFrames = true;
    } else {
        // Both past 32 bits: a rate above the frame field makes the clock's frames past 64 bits.
        return time;
    }
    time.m_kind = Kind::timecode;
    return time;
}

CSVTime CSVTime::dropFrame()
{
    CSVTime time;
    time.m_kind = Kind::dropFrame;
    return time;
}

CSVTime CSVTime::seconds(double seconds)
{
    CSVTime time;
    time.m_kind = Kind::seconds;
    time.m_wide = std::bit_cast<qint64>(seconds);
    return time;
}

std::optional<qint64> CSVTime::frameAt(const FrameRate &rate, qint64 nominalRate) const
{
    switch (m_kind) {
    case Kind::none:
    case Kind::unreadableTimecode:
    case Kind::dropFrame: return std::nullopt;
    case Kind::frame: return m_wide;
    case Kind::timecode:
        return m_wideFrames ? frameFromClock(m_narrow, m_wide, nominalRate)
                            : frameFromClock(m_wide, m_narrow, nominalRate);
    case Kind::seconds: return framesFromSeconds(std::bit_cast<double>(m_wide), rate);
    }
    return std::nullopt;
}

void CSVRecords::append(CSVRecord &&record, qint64 index)
{
    const qint64 high = index >> CSVRecord::indexLowBits;
    if (high != (indexSteps.isEmpty() ? 0 : indexSteps.constLast().high))
        indexSteps.append({records.size(), high});
    record.indexLow = static_cast<quint32>(index & ((qint64(1) << CSVRecord::indexLowBits) - 1));
    records.append(std::move(record));
}

std::optional<qint64> frameForTimeCell(QStringView cell, const FrameRate &rate)
{
    return timeOf(cell, TimeColumn::time).frameAt(rate);
}

FlagCell parseFlagCell(QStringView cell)
{
    // A spreadsheet's TRUE/FALSE or 1/0 column says whether a row is a reply; only other text
    // is the reply itself.
    static constexpr std::array<QLatin1StringView, 4> falseWords = {
        QLatin1StringView("no"), QLatin1StringView("n"), QLatin1StringView("false"), QLatin1StringView("0")};
    static constexpr std::array<QLatin1StringView, 4> trueWords = {
        QLatin1StringView("yes"), QLatin1StringView("y"), QLatin1StringView("true"), QLatin1StringView("1")};
    const QStringView trimmed = trimmedSpaces(cell);
    const auto isOneOf = [trimmed](const auto &words) {
        return std::any_of(words.begin(), words.end(),
                           [trimmed](QLatin1StringView word) { return lowerEquals(trimmed, word); });
    };
    if (trimmed.isEmpty() || trimmed == u"--" || isOneOf(falseWords))
        return {false, std::nullopt};
    if (isOneOf(trueWords))
        return {true, std::nullopt};
    return {true, trimmed.toString()};
}

CSVRecords csvRecords(const QByteArray &data, QChar separator, const std::optional<CSVColumnMapping> &mapping,
                      const ReadMonitor &monitor)
{
    monitor.reached(0);
    ByteRowReader rows(data, separator.unicode());
    if (!rows.next())
        throw ParseError::noComments();
    const QStringList headers = rows.row().toStringList();
    const std::optional<CSVColumnMapping> chosen = mapping ? mapping : CSVColumnMapping::suggested(headers);
    if (!chosen) {
        // Bytes that are not UTF-8 are the first thing wrong with a file, wherever they are.
        rows.checkRest();
        throw ParseError::unrecognizedCSV();
    }

    const Column time(headers, chosen->timeColumn);
    const Column text(headers, chosen->textColumn);
    const Column file(headers, chosen->fileColumn);
    const Column author(headers, chosen->authorColumn);
    const Column completed(headers, chosen->completedColumn);
    const Column annotation(headers, chosen->annotationColumn);
    const Column reply(headers, chosen->replyColumn);
    const Column type(headers, chosen->typeColumn);
    const TimeColumn timeColumn = lowerEquals(trimmedSpaces(chosen->timeColumn), QLatin1StringView("frame"))
                                      ? TimeColumn::frame
                                      : TimeColumn::time;

    CSVRecords records;
    records.records.reserve(rowsAtMost(QByteArrayView(data)) - 1);
    // A million comments share a handful of commenter strings instead of holding a copy each;
    // a record names its commenter by the string's place.
    records.commenters.append(unknownCommenter());
    ReaderText::RecentCells<quint32> commenters;
    const auto newCommenter = [&records](QStringView cell) {
        // A place per record at most, and 2^32 records would not fit in any memory this runs in.
        if (records.commenters.size() > std::numeric_limits<quint32>::max())
            throw std::bad_alloc();
        records.commenters.append(ReaderText::lastingName(repairedCell(cell)));
        return static_cast<quint32>(records.commenters.size() - 1);
    };
    ReaderText::TextStore texts;
    // Every data row counts, read or not, so a row keeps its index whatever this read skips.
    qint64 index = -1;
    while (rows.next()) {
        ++index;
        if (index % 1024 == 0)
            monitor.reached(rows.progress());
        const RowReader &row = rows.row();
        // Rows without a time are not comments at all; rows of other marker types are counted.
        const auto timeCell = time.cell(row);
        if (!timeCell || trimmedSpaces(*timeCell).isEmpty())
            continue;
        if (const auto typeCell = type.cell(row)) {
            const QStringView kind = trimmedSpaces(*typeCell);
            if (!kind.isEmpty() && !lowerEquals(kind, QLatin1StringView("comment"))) {
                ++records.otherTypes;
                continue;
            }
        }
        if (records.records.isEmpty()) {
            if (const auto name = file.cell(row); name && !name->isEmpty())
                records.name = repairedCell(*name);
        }

        FlagCell replyFlag;
        if (const auto replyCell = reply.cell(row))
            replyFlag = parseFlagCell(withoutWrappingQuotes(*replyCell));

        CSVRecord record;
        record.time = timeOf(*timeCell, timeColumn);
        QStringView body;
        if (replyFlag.text)
            body = *replyFlag.text;
        else if (const auto textCell = text.cell(row))
            body = *textCell;
        record.text = repairedText(body.trimmed(), texts);
        const auto authorCell = author.cell(row);
        record.commenter = authorCell && !authorCell->isEmpty() ? commenters.of(*authorCell, newCommenter) : 0;
        const auto completedCell = completed.cell(row);
        record.completed = completedCell && isTrueWord(*completedCell);
        const auto annotationCell = annotation.cell(row);
        record.hasAnnotation = annotationCell && isTrueWord(*annotationCell);
        record.isReply = replyFlag.flag;
        records.append(std::move(record), index);
    }
    if (records.records.isEmpty())
        throw ParseError::noComments(records.otherTypes > 0 ? QStringList{Warnings::otherMarkerTypes(records.otherTypes)}
                                                            : QStringList());
    return records;
}

// Flattened: the list's append is made inline, where a call per comment costs as much as the
// comment's own fields.
[[gnu::flatten]]
CommentSource csvSource(const CSVRecords &records, const QString &fallbackName, const FrameRate &rate,
                        std::optional<qint64> knownTotal, const CommentFinish &finish)
{
    CommentSource source;
    source.name = records.name.value_or(fallbackName);
    source.frameRate = rate;
    // The framed records in the order their comments take: by frame as it lands inside the video,
    // file order among equals. Building the comments in that order leaves nothing for the final
    // sort to move; moving millions of comments into place after the fact costs a cache miss each.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(std::size_t(records.records.size()));
    qint64 frameless = 0;
    qint64 unreadable = 0;
    qint64 dropFrame = 0;
    const qint64 nominalRate = rate.nominalRate();
    for (qsizetype i = 0; i < records.records.size(); ++i) {
        const CSVTime &time = records.records[i].time;
        if (const auto frame = time.frameAt(rate, nominalRate))
            order.emplace_back(*frame, i);
        else
            ++skippedCount(time.kind(), frameless, unreadable, dropFrame);
    }
    if (records.otherTypes > 0)
        source.warnings.append(Warnings::otherMarkerTypes(records.otherTypes));
    if (frameless > 0)
        source.warnings.append(Warnings::commentsWithoutFrame(frameless));
    if (unreadable > 0)
        source.warnings.append(Warnings::unreadableTimecodes(unreadable));
    if (dropFrame > 0)
        source.warnings.append(Warnings::dropFrameTimecodes(dropFrame));
    // A file whose every row was skipped says why.
    if (order.empty())
        throw ParseError::noComments(source.warnings);
    qint64 last = order.empty() ? 0 : order.front().first;
    for (const auto &[frame, place] : order)
        last = std::max(last, frame);
    const TimelineLength length = timelineLength(last, rate, knownTotal);
    source.totalFrames = length.totalFrames;
    if (length.warning)
        source.warnings.append(*length.warning);

    // Frames outside the video move onto its ends here, as finalize would move them.
    const qint64 lastInside = std::max<qint64>(length.totalFrames - 1, 0);
    qint64 moved = 0;
    bool sorted = true;
    for (std::size_t k = 0; k < order.size(); ++k) {
        qint64 &frame = order[k].first;
        if (frame < 0 || frame > lastInside) {
            frame = std::clamp<qint64>(frame, 0, lastInside);
            ++moved;
        }
        sorted = sorted && (k == 0 || order[k - 1].first <= frame);
    }
    if (moved > 0)
        source.warnings.append(Warnings::movedOntoLastFrame(moved));
    // The place breaks ties between equal frames, so that this sort is stable.
    if (!sorted)
        std::sort(order.begin(), order.end());

    if (order.empty())
        throw ParseError::noComments();
    // Indexes rise in file order: the last record's is the largest.
    finish.expectIndexesUpTo(records.index(records.records.size() - 1));
    source.comments.reserve(qsizetype(order.size()));
    const CSVRecord *const data = records.records.constData();
    const QString *const commenters = records.commenters.constData();
    constexpr std::size_t ahead = 16;
    TextCopyRun textRun;
    TextCopyRun commenterRun;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Records are visited out of place when the file is not in time order: ask for the ones a
        // few steps on. Their texts share the count of a few blocks, which stays in the cache.
        if (k + ahead < order.size())
            prefetchRecord(data + order[k + ahead].second);
        const qsizetype i = order[k].second;
        const CSVRecord &record = data[i];
        const qint64 index = records.index(i);
        const QUuid id = finish.id(index, [&] { return records.ids.at(i); });
        emplaceComment(source.comments, id, index, order[k].first, textRun.copy(record.text),
                       commenterRun.copy(finish.commenter(commenters[record.commenter])), bool(record.completed),
                       bool(record.hasAnnotation), bool(record.isReply), false, CommentExtras());
    }
    textRun.settle();
    commenterRun.settle();
    // Every frame is inside the video and in order already, and the length is at least 1: what
    // finalize would do is done.
    return source;
}

CommentSource parseCSV(const QByteArray &data, QChar separator, const QString &fallbackName, const FrameRate &rate,
                       std::optional<qint64> knownTotal, const std::optional<CSVColumnMapping> &mapping,
                       const ReadMonitor &monitor)
{
    return csvSource(csvRecords(data, separator, mapping, monitor), fallbackName, rate, knownTotal);
}

} // namespace CommentParser
