#include "review/edlreader.h"

#include "review/commentparser.h"
#include "review/readertext.h"
#include "review/textrules.h"

#include <QHash>

namespace {

QList<QStringView> whitespaceTokens(QStringView line)
{
    QList<QStringView> tokens;
    qsizetype begin = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool space = i == line.size() || line[i].isSpace();
        if (space && begin >= 0) {
            tokens.append(line.sliced(begin, i - begin));
            begin = -1;
        } else if (!space && begin < 0) {
            begin = i;
        }
    }
    return tokens;
}

// The record in of an event line: its third timecode token. None when the line is no event line
// (the first token is not an event number, or fewer than three timecodes follow).
std::optional<QStringView> recordIn(QStringView line)
{
    const QList<QStringView> tokens = whitespaceTokens(line);
    if (tokens.isEmpty() || !ReaderText::isNumeric(tokens.first()))
        return std::nullopt;
    int timecodes = 0;
    for (QStringView token : tokens) {
        if (ReaderText::looksLikeTimecode(token) && ++timecodes == 3)
            return token;
    }
    return std::nullopt;
}

struct CommentLine {
    QStringView note;
    QHash<QStringView, QStringView> fields;
};

// The note before the first bar and the key:value fields after each bar; a later key replaces an
// earlier one. A piece without a colon is no field.
CommentLine commentLine(QStringView line)
{
    const QList<QStringView> pieces = line.split(u'|');
    CommentLine parsed;
    parsed.note = pieces.first().trimmed();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype colon = pieces[i].indexOf(u':');
        if (colon < 0)
            continue;
        parsed.fields.insert(pieces[i].first(colon).trimmed(), pieces[i].sliced(colon + 1).trimmed());
    }
    return parsed;
}

std::optional<QString> fieldValue(const CommentLine &line, QStringView key)
{
    const auto it = line.fields.constFind(key);
    if (it == line.fields.cend())
        return std::nullopt;
    return it->toString();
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

CommentSource parseEDL(const QByteArray &data, const QString &fallbackName, const FrameRate &rate,
                       std::optional<qint64> knownTotal, QStringView startTimecode)
{
    const QString text = decodedText(data);
    const qint64 start = ReaderText::startFrame(startTimecode, rate);
    ReaderText::TimelineComments read;
    for (const EDLReader::Marker &marker : EDLReader::parse(text)) {
        const auto frame = ReaderText::frameFromStart(marker.timecode, rate, start);
        if (!frame) {
            ++read.unreadable;
            continue;
        }
        ReviewComment comment;
        comment.frame = *frame;
        comment.commenter = unknownCommenter();
        if (!marker.note.isEmpty()) {
            comment.text = marker.note;
            if (marker.name && !marker.name->isEmpty())
                comment.commenter = *marker.name;
        } else {
            comment.text = marker.name.value_or(QString()).trimmed();
        }
        read.comments.append(std::move(comment));
    }
    // No marker with a readable timecode: the finishing step refuses the file.
    return ReaderText::finishTimeline(std::move(read), fallbackName, rate, knownTotal);
}

} // namespace CommentParser
