#include "review/edlreader.h"

#include "review/commentparser.h"
#include "review/hugepages.h"
#include "review/readertext.h"
#include "review/textrules.h"

#include <QStringDecoder>
#include <QStringTokenizer>
#include <QVarLengthArray>

#include <algorithm>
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
std::optional<QStringView> fieldValue(const CommentLine &line, QStringView key)
{
    for (auto it = line.fields.crbegin(); it != line.fields.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return std::nullopt;
}

// One marker as views into the text: its strings are made only for what the caller keeps.
struct MarkerText {
    QStringView timecode;
    QStringView name;
    CommentLine comment;
};

// Calls visit with each marker in file order: an event line directly followed by a comment line
// with an M field. A comment line without one may be the next event line. `forEachLine` hands
// out the non-empty lines, each one valid until the line after the next is handed out.
template <typename ForEachLine, typename Visit>
auto forEachMarker(ForEachLine forEachLine, Visit visit)
{
    std::optional<QStringView> in;
    return forEachLine([&](QStringView line) {
        if (in) {
            CommentLine comment = commentLine(line);
            if (const auto name = fieldValue(comment, u"M")) {
                visit(MarkerText{*in, *name, std::move(comment)});
                // The comment line is used up: it is never an event line as well.
                in.reset();
                return;
            }
        }
        in = recordIn(line);
    });
}

// The non-empty lines of an EDL's bytes as text, one at a time: decoding the whole file first
// would make a text twice its size for views that are used once. The lines are decoded as UTF-8
// and, when any of them is not valid UTF-8, all of them as Latin-1 (which takes every byte, so
// an EDL is never refused for its encoding). They split where the decoded text would: valid
// UTF-8 has its line breaks and the bytes of a character never in two pieces.
class DecodedLines
{
public:
    explicit DecodedLines(QByteArrayView data) : m_data(data) {}

    // Calls visit with each line; false when a line is not valid UTF-8 (and the lines so far
    // were not the whole file).
    template <typename Visit>
    bool forEachUtf8Line(Visit visit)
    {
        QByteArrayView data = m_data;
        // Only the file's first byte order mark is dropped, as a decoder of the whole file does.
        if (data.startsWith("\xEF\xBB\xBF"))
            data = data.sliced(3);
        return forEach(data, Encoding::utf8, visit);
    }

    template <typename Visit>
    void forEachLatin1Line(Visit visit)
    {
        forEach(m_data, Encoding::latin1, visit);
    }

private:
    enum class Encoding { utf8, latin1 };

    template <typename Visit>
    bool forEach(QByteArrayView data, Encoding encoding, Visit visit)
    {
        const auto *const bytes = reinterpret_cast<const uchar *>(data.data());
        const qsizetype size = data.size();
        qsizetype begin = 0;
        bool ascii = true;
        const auto endLine = [&](qsizetype end, qsizetype breakLength) {
            const bool decoded = end == begin || decodeLine(data.sliced(begin, end - begin), ascii, encoding, visit);
            begin = end + breakLength;
            ascii = true;
            return decoded;
        };
        for (qsizetype i = 0; i < size; ++i) {
            const uchar c = bytes[i];
            if (c > 0x0D && c < 0x80)
                continue;
            if (c >= 0x0A && c <= 0x0D) {
                if (!endLine(i, 1))
                    return false;
            } else if (c >= 0x80) {
                ascii = false;
                // NEL, U+2028 and U+2029 break lines too: one byte in Latin-1, two and three in UTF-8.
                qsizetype length = 0;
                if (encoding == Encoding::latin1)
                    length = c == 0x85 ? 1 : 0;
                else if (c == 0xC2 && i + 1 < size && bytes[i + 1] == 0x85)
                    length = 2;
                else if (c == 0xE2 && i + 2 < size && bytes[i + 1] == 0x80
                         && (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9))
                    length = 3;
                if (length > 0) {
                    if (!endLine(i, length))
                        return false;
                    i += length - 1;
                }
            }
        }
        return endLine(size, 0);
    }

    // Decodes one line into the buffer the line before last used, and hands it out.
    template <typename Visit>
    bool decodeLine(QByteArrayView line, bool ascii, Encoding encoding, Visit &visit)
    {
        QVarLengthArray<char16_t, 256> &buffer = m_buffers[m_next];
        m_next = 1 - m_next;
        // No code unit of UTF-16 takes fewer bytes of UTF-8.
        buffer.resize(line.size());
        qsizetype length = line.size();
        if (ascii || encoding == Encoding::latin1) {
            std::copy_n(reinterpret_cast<const uchar *>(line.data()), line.size(), buffer.data());
        } else {
            const QChar *const end = m_decoder.appendToBuffer(reinterpret_cast<QChar *>(buffer.data()), line);
            if (m_decoder.hasError())
                return false;
            length = end - reinterpret_cast<const QChar *>(buffer.data());
        }
        visit(QStringView(buffer.data(), length));
        return true;
    }

    QByteArrayView m_data;
    // Stateless, so that a sequence cut off at a line's end is an error; a byte order mark
    // within the file is a character like any other.
    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QVarLengthArray<char16_t, 256> m_buffers[2];
    int m_next = 0;
};

} // namespace

namespace EDLReader {

QList<Marker> parse(QStringView text)
{
    QList<Marker> markers;
    const auto lines = [text](auto visit) { ReaderText::forEachNonEmptyLine(text, visit); };
    forEachMarker(lines, [&markers](const MarkerText &found) {
        Marker marker;
        marker.timecode = found.timecode.toString();
        marker.note = found.comment.note.toString();
        marker.name = found.name.toString();
        if (const auto color = fieldValue(found.comment, u"C"))
            marker.color = color->toString();
        if (const auto duration = fieldValue(found.comment, u"D"); duration && !duration->isEmpty())
            marker.durationFrames = TextRules::signedInteger(*duration);
        markers.append(std::move(marker));
    });
    return markers;
}

} // namespace EDLReader

namespace CommentParser {

ReaderText::TimelineRecords edlRecords(const QByteArray &data)
{
    ReaderText::TimelineRecords read;
    QList<ReaderText::TimelineRecord> &records = read.records;
    // Each marker takes two lines at least: where line feeds end them, room for half as many
    // records as line feeds is room for all (what is not written of it is never touched).
    HugePages::reserve(records, std::count(data.cbegin(), data.cend(), '\n') / 2 + 1);
    ReaderText::SharedNames commenters;
    ReaderText::TextStore texts;
    // Each record's strings are made once: its text, and its commenter shared with the records
    // of the same name.
    const auto addRecord = [&](const MarkerText &marker) {
        ReaderText::TimelineRecord record;
        record.timecode = StoredTimecode::read(marker.timecode);
        if (!marker.comment.note.isEmpty()) {
            record.text = texts.add(marker.comment.note);
            record.commenter = marker.name.isEmpty() ? unknownCommenter() : commenters.of(marker.name);
        } else {
            // The name is trimmed already.
            record.text = texts.add(marker.name);
            record.commenter = unknownCommenter();
        }
        records.append(std::move(record));
    };
    DecodedLines lines(data);
    if (forEachMarker([&lines](auto visit) { return lines.forEachUtf8Line(visit); }, addRecord))
        return read;
    records.clear();
    read.ids = CommentIDs();
    commenters = ReaderText::SharedNames();
    texts = ReaderText::TextStore();
    forEachMarker([&lines](auto visit) { lines.forEachLatin1Line(visit); }, addRecord);
    return read;
}

CommentSource parseEDL(const QByteArray &data, const QString &fallbackName, const FrameRate &rate,
                       std::optional<qint64> knownTotal, QStringView startTimecode)
{
    // No marker with a readable timecode: the finishing step refuses the file.
    return ReaderText::timelineSource(edlRecords(data), fallbackName, rate, knownTotal, startTimecode);
}

} // namespace CommentParser
