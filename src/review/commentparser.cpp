#include "review/commentparser.h"

#include "review/checkedmath.h"
#include "review/parseerror.h"
#include "review/textrules.h"
#include "review/timecode.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>
#include <vector>

namespace CommentParser {

namespace {
QString counted(const char *text, qint64 count)
{
    return QCoreApplication::translate("CommentParser", text).arg(count);
}
} // namespace

QString unknownCommenter()
{
    return QStringLiteral("Unknown");
}

bool CommenterRule::replaces(const QString &commenter) const
{
    return overrideAll || commenter == unknownCommenter()
           || TextRules::trimmed(commenter, TextRules::TrimSet::spacesAndTabs).isEmpty();
}

void CommentFinish::expectIndexesUpTo(qint64 last) const
{
    if (!m_keptIDs)
        return;
    if (last >= m_keptIDs->size())
        m_keptIDs->resize(last + 1);
    m_kept = m_keptIDs->data();
    m_keptSize = m_keptIDs->size();
}

void CommentFinish::applyTo(QList<ReviewComment> &comments) const
{
    if (!m_commenter && !m_keptIDs)
        return;
    if (!comments.isEmpty())
        expectIndexesUpTo(std::max_element(comments.cbegin(), comments.cend(), [](const auto &a, const auto &b) {
                              return a.index < b.index;
                          })->index);
    // Read first and written only where something changes: a set nobody else holds is not
    // copied, and one that needs nothing stays shared.
    for (qsizetype i = 0; i < comments.size(); ++i) {
        const ReviewComment &comment = std::as_const(comments)[i];
        const QUuid kept = id(comment.index, [&comment] { return comment.id; });
        if (kept != comment.id)
            comments[i].id = kept;
        if (m_commenter && m_commenter->replaces(comment.commenter) && comment.commenter != m_commenter->name)
            comments[i].commenter = m_commenter->name;
    }
}

CommentIDs::CommentIDs() : m_start(QRandomGenerator::system()->generate64()) {}

QUuid CommentIDs::at(qint64 n) const
{
    // SplitMix64, two steps per id: every step gives another value, so no two ids of one read
    // are equal, and any step is reached without the ones before it.
    const auto step = [this](quint64 k) {
        quint64 z = m_start + k * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    const auto first = static_cast<quint64>(n) * 2 + 1;
    const quint64 high = step(first);
    const quint64 low = step(first + 1);
    // Version 4 in the high nibble of the third field, variant 10 in the top bits of the fourth.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                 uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32),
                 uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

ReviewComment commentWithID(const QUuid &id, qint64 index)
{
    // Designated, so that the id's default is never evaluated; every member without a default
    // of its own is named.
    return ReviewComment{.id = id,
                         .index = index,
                         .frame = 0,
                         .text = {},
                         .commenter = {},
                         .extras = {}};
}

namespace Warnings {

QString commentsWithoutFrame(qint64 count)
{
    return counted("%1 comment(s) with no frame (general notes) were not converted.", count);
}

QString unreadableTimecodes(qint64 count)
{
    return counted("%1 marker(s) had a timecode Vellumar couldn't read and were skipped.", count);
}

QString dropFrameTimecodes(qint64 count)
{
    return counted("%1 marker(s) use drop-frame timecode, which Vellumar doesn't read; they were skipped.", count);
}

QString beforeTimelineStart(qint64 count, const QString &start)
{
    return QCoreApplication::translate("CommentParser",
                                       "%1 comment(s) lie before the timeline start (%2) and were moved onto the "
                                       "first frame. Check the start timecode.")
        .arg(QString::number(count), start);
}

QString otherMarkerTypes(qint64 count)
{
    return counted("%1 marker(s) that aren't Comment markers (Chapter, Segmentation, Web Link, "
                   "Flash Cue Point) were skipped.",
                   count);
}

QString guessedDuration(qint64 totalFrames)
{
    return counted("The file doesn't carry the video's duration: the generated timeline runs %1 frames "
                   "(last comment + 2s). Give the exact duration for a precise result.",
                   totalFrames);
}

QString movedOntoLastFrame(qint64 count)
{
    return counted("%1 comment(s) fell outside the given duration and were moved onto the last frame.", count);
}

} // namespace Warnings

TimelineLength timelineLength(const QList<ReviewComment> &comments, const FrameRate &rate,
                              std::optional<qint64> knownTotal)
{
    if (knownTotal && *knownTotal > 0)
        return {*knownTotal, std::nullopt};
    // The largest frame, also when it lies before the start; 0 without comments.
    qint64 last = comments.isEmpty() ? 0 : comments.first().frame;
    for (const ReviewComment &comment : comments)
        last = std::max(last, comment.frame);
    return timelineLength(last, rate, knownTotal);
}

TimelineLength timelineLength(qint64 lastFrame, const FrameRate &rate, std::optional<qint64> knownTotal)
{
    if (knownTotal && *knownTotal > 0)
        return {*knownTotal, std::nullopt};
    // Two seconds of a rate that fits 64 bits always fits as a double product; the rounding is checked.
    const qint64 tail = framesFromSeconds(2.0, rate).value_or(0);
    const auto sum = Checked::add(lastFrame, tail);
    if (!sum)
        throw ParseError::noComments();
    // Comments that all lie before the start timecode still land on frame 0, which needs a length.
    const qint64 total = std::max<qint64>(*sum, 1);
    return {total, Warnings::guessedDuration(total)};
}

namespace {

// A stable sort by frame that sorts small keys and then moves each comment once, in place: a
// sort of the comments themselves would move large records many times and take a buffer as
// large as the whole list.
void sortByFrame(QList<ReviewComment> &comments)
{
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(std::size_t(comments.size()));
    for (qsizetype i = 0; i < comments.size(); ++i)
        keys.emplace_back(comments[i].frame, i);
    // The position breaks ties: equal frames keep their order.
    std::sort(keys.begin(), keys.end());
    // Place i takes the comment from keys[i].second; follow each cycle of that permutation.
    std::vector<bool> placed(keys.size(), false);
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (placed[start])
            continue;
        ReviewComment held = std::move(comments[qsizetype(start)]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = std::size_t(keys[at].second);
            if (from == start) {
                comments[qsizetype(at)] = std::move(held);
                break;
            }
            comments[qsizetype(at)] = std::move(comments[qsizetype(from)]);
            at = from;
        }
    }
}

} // namespace

CommentSource finalize(CommentSource source)
{
    if (source.comments.isEmpty())
        throw ParseError::noComments();

    // One pass over what may be millions of comments finds the range and whether they are in
    // frame order; a second runs only when some comment lies outside the video.
    // Read without detaching: a list shared with the records it was read from (a re-read, a
    // read kept for other rates) is copied only when a frame or the order below must change.
    qint64 smallest = source.comments.constFirst().frame;
    qint64 largest = smallest;
    bool sorted = true;
    qint64 previous = smallest;
    for (const ReviewComment &comment : std::as_const(source.comments)) {
        sorted = sorted && previous <= comment.frame;
        previous = comment.frame;
        smallest = std::min(smallest, comment.frame);
        largest = std::max(largest, comment.frame);
    }

    qint64 total = source.totalFrames;
    if (total < 1) {
        const auto oneMore = Checked::add(std::max<qint64>(largest, 0), 1);
        if (!oneMore)
            throw ParseError::noComments();
        // Comments that all lie before frame 0 still need a frame 0 to land on.
        total = *oneMore;
    }

    if (smallest < 0 || largest >= total) {
        qint64 moved = 0;
        for (ReviewComment &comment : source.comments) {
            if (comment.frame >= total) {
                comment.frame = total - 1;
                ++moved;
            } else if (comment.frame < 0) {
                comment.frame = 0;
                ++moved;
            }
        }
        source.warnings.append(Warnings::movedOntoLastFrame(moved));
        // Moving frames onto the ends keeps frame order; it may also make an unsorted list sorted,
        // and the stable sort then keeps it as it is.
    }

    // Exports are mostly in time order already, and the sort moves every comment even then.
    if (!sorted)
        sortByFrame(source.comments);

    source.totalFrames = total;
    return source;
}

} // namespace CommentParser
