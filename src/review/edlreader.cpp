#include "review/edlreader.h"

#include "review/commentparser.h"
#include "review/hugepages.h"
#include "review/readertext.h"
#include "review/textrules.h"

#include <QStringTokenizer>
#include <QVarLengthArray>

#include <utility>

namespace {

// Calls visit with each run of non-space characters of the line until it returns true.
template <typename Visit>
void forEachToken(QStringView line, Visit visit)
{
    qsizetype begin = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool space = i == line.size() || line[i].isSpace();
        if (space && begin >= 0) {
            if (visit(line.sliced(begin, i - begin)))
                return;
            begin = -1;
        } else if (!space && begin < 0) {
            begin = i;
        }
    }
}

// The record in of an event line: its third timecode token. None when the line is no event line
// (the first token is not an event number, or fewer than three timecodes follow).
std::optional<QStringView> recordIn(QStringView line)
{
    std::optional<QStringView> found;
    bool first = true;
    int timecodes = 0;
    forEachToken(line, [&](QStringView token) {
        if (first) {
            first = false;
            if (!ReaderText::isNumeric(token))
                return true;
        }
        if (ReaderText::looksLikeTimecode(token) && ++timecodes == 3)
            found = token;
        return found.has_value();
    });
    return found;
}

struct CommentLine {
    QStringView note;
    // Key and value of each field in line order; a few per line, so no table is built.
    QVarLengthArray<std::pair<QStringView, QStringView>, 4> fields;
};

// The note before the first bar and the key:value fields after each bar. A piece without a
// colon is no field.
CommentLine commentLine(QStringView line)
{
    CommentLine parsed;
    bool first = true;
    for (QStringView piece : qTokenize(line, u'|')) {
        if (first) {
            parsed.note = piece.trimmed();
            first = false;
            continue;
        }
        const qsizetype colon = piece.indexOf(u':');
        if (colon >= 0)
            parsed.fields.append({piece.first(colon).trimmed(), piece.sliced(colon + 1).trimmed()});
    }
    return parsed;
}

// A later field with the same key replaces an earlier one.
std::optional<QString> fieldValue(const CommentLine &line, QStringView key)
{
    for (auto it = line.fields.crbegin(); it != line.fields.crend(); ++it) {
        if (it->first == key)
            return it->second.toString();
    }
    return std::nullopt;
}

QString decodedText(const QByteArray &data)
{
    if (auto text = TextRules::strictUTF8(data, TextRules::ByteOrderMark::drop))
        return *std::move(text);
    // Latin-1 takes every byte, so an EDL is never refused for its encoding.
    return QString::fromLatin1(data);
}

} // namespace

namespace EDLReader {

QList<Marker> parse(QStringView text)
{
    const QList<QStringView> lines = ReaderText::nonEmptyLines(text);
    QList<Marker> markers;
    HugePages::reserve(markers, lines.size() / 2);
    for (qsizetype p = 0; p < lines.size(); ++p) {
        const auto in = recordIn(lines[p]);
        if (!in || p + 1 >= lines.size())
            continue;
        const CommentLine comment = commentLine(lines[p + 1]);
        const auto name = fieldValue(comment, u"M");
        if (!name)
            continue;
        Marker marker;
        marker.timecode = in->toString();
        marker.note = comment.note.toString();
        marker.name = name;
        marker.color = fieldValue(comment, u"C");
        if (const auto duration = fieldValue(comment, u"D"); duration && !duration->isEmpty())
            marker.durationFrames = TextRules::signedInteger(*duration);
        markers.append(std::move(marker));
        ++p;
    }
    return markers;
}

} // namespace EDLReader

namespace CommentParser {

QList<ReaderText::TimelineRecord> edlRecords(const QByteArray &data)
{
    const QList<EDLReader::Marker> markers = EDLReader::parse(decodedText(data));
    QList<ReaderText::TimelineRecord> records;
    HugePages::reserve(records, markers.size());
    CommentIDs ids;
    for (qsizetype index = 0; index < markers.size(); ++index) {
        const EDLReader::Marker &marker = markers[index];
        ReaderText::TimelineRecord record;
        record.id = ids.next();
        record.index = index;
        record.timecode = timecodeFields(marker.timecode);
        record.commenter = unknownCommenter();
        if (!marker.note.isEmpty()) {
            record.text = marker.note;
            if (marker.name && !marker.name->isEmpty())
                record.commenter = *marker.name;
        } else {
            record.text = marker.name.value_or(QString()).trimmed();
        }
        records.append(std::move(record));
    }
    return records;
}

CommentSource parseEDL(const QByteArray &data, const QString &fallbackName, const FrameRate &rate,
                       std::optional<qint64> knownTotal, QStringView startTimecode)
{
    // No marker with a readable timecode: the finishing step refuses the file.
    return ReaderText::timelineSource(edlRecords(data), fallbackName, rate, knownTotal, startTimecode);
}

} // namespace CommentParser
