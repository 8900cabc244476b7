#include "review/readertext.h"

#include "review/commentparser.h"
#include "review/hugepages.h"
#include "review/parseerror.h"
#include "review/textrules.h"
#include "review/timecode.h"

#include <QStringTokenizer>

#include <type_traits>

namespace ReaderText {

QList<QStringView> nonEmptyLines(QStringView text)
{
    QList<QStringView> lines;
    forEachNonEmptyLine(text, [&lines](QStringView line) { lines.append(line); });
    return lines;
}

bool isNumeric(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!QChar::isNumber(c))
            return false;
    }
    return true;
}

bool looksLikeTimecode(QStringView token)
{
    // Asked of every token of every line: the pieces are counted without building a list.
    int count = 0;
    for (QStringView piece : qTokenize(token, u':', Qt::SkipEmptyParts)) {
        if (++count > 4 || !isNumeric(piece))
            return false;
    }
    return count == 4;
}

qint64 startFrame(QStringView startTimecode, const FrameRate &rate)
{
    return frameFromTimecode(startTimecode, rate).value_or(0);
}

namespace {

// Records that are read once hand their strings over: sharing them would touch each string once
// more when the comment takes it and again when the record lets go.
template <typename Records>
CommentSource timelineSourceOf(Records &&records, const QString &name, const FrameRate &rate,
                               std::optional<qint64> knownTotal, QStringView startTimecode)
{
    constexpr bool take = !std::is_const_v<std::remove_reference_t<Records>>;
    const qint64 start = startFrame(startTimecode, rate);
    QList<ReviewComment> comments;
    HugePages::reserve(comments, records.size());
    qint64 unreadable = 0;
    for (auto &record : records) {
        const auto frame = record.timecode ? frameFromTimecode(*record.timecode, rate) : std::nullopt;
        if (!frame) {
            ++unreadable;
            continue;
        }
        ReviewComment comment = CommentParser::commentWithID(record.id, record.index);
        // Both frames are 0 or more, so the difference always fits.
        comment.frame = *frame - start;
        if constexpr (take) {
            comment.text = std::move(record.text);
            comment.commenter = std::move(record.commenter);
            comment.markerName = std::move(record.markerName);
        } else {
            comment.text = record.text;
            comment.commenter = record.commenter;
            comment.markerName = record.markerName;
        }
        comments.append(std::move(comment));
    }
    if (comments.isEmpty())
        throw ParseError::noComments();
    CommentSource source;
    source.name = name;
    source.frameRate = rate;
    if (unreadable > 0)
        source.warnings.append(CommentParser::Warnings::unreadableTimecodes(unreadable));
    const auto length = CommentParser::timelineLength(comments, rate, knownTotal);
    source.totalFrames = length.totalFrames;
    if (length.warning)
        source.warnings.append(*length.warning);
    source.comments = std::move(comments);
    return CommentParser::finalize(std::move(source));
}

} // namespace

CommentSource timelineSource(const QList<TimelineRecord> &records, const QString &name, const FrameRate &rate,
                             std::optional<qint64> knownTotal, QStringView startTimecode)
{
    return timelineSourceOf(records, name, rate, knownTotal, startTimecode);
}

CommentSource timelineSource(QList<TimelineRecord> &&records, const QString &name, const FrameRate &rate,
                             std::optional<qint64> knownTotal, QStringView startTimecode)
{
    return timelineSourceOf(records, name, rate, knownTotal, startTimecode);
}

} // namespace ReaderText
