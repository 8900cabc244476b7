/*
 * Groups comments by frame and prepares their text, names and frame numbers for marker files.
 * FrameGroups orders the comments once and cuts that order into runs; labelsOf and commentersOf
 * then read a run. The groups are views into m_order, so they must not outlive it.
 */
#include "export/markerfiles.h"

#include "export/markerlabels.h"
#include "review/checkedmath.h"

#include <QRegularExpression>

#include <limits>

namespace {

const QRegularExpression &lineBreak()
{
    // Alternatives are tried from the left, so CR LF must stand before the single characters.
    static const QRegularExpression pattern(u"\\r\\n|[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"_qs);
    return pattern;
}

// Control characters below U+0020 other than tab and the line breaks, as spaces.
QString strayControlsAsSpaces(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && !(u >= u'\n' && u <= u'\r'))
            c = u' ';
    }
    return text;
}

} // namespace

QString oneLineText(QStringView text)
{
    // CR LF as one break, so that the pair gives one space rather than two.
    return strayControlsAsSpaces(text.toString().replace(lineBreak(), u" "_qs));
}

QStringList nonBlankLines(QStringView text)
{
    // Needs a name of its own because the split views point into it. Cleaning first makes a line
    // of nothing but control characters count as blank.
    const QString cleaned = strayControlsAsSpaces(text.toString());
    QStringList lines;
    for (const QStringView line : QStringView(cleaned).split(lineBreak())) {
        if (!line.trimmed().isEmpty())
            lines.append(line.toString());
    }
    return lines;
}

FrameGroups::FrameGroups(const CommentSource &source)
    : m_order(commentsInFrameOrder(source))
{
    // Equal frames are adjacent in this order: frames 10, 10, 25 give a group of two and a group
    // of one.
    for (std::size_t start = 0; start < m_order.size();) {
        const qint64 frame = m_order[start]->frame;
        std::size_t end = start + 1;
        while (end < m_order.size() && m_order[end]->frame == frame)
            ++end;
        m_groups.push_back(FrameGroup{frame, std::span(m_order).subspan(start, end - start)});
        start = end;
    }
}

QStringList labelsOf(const FrameGroup &group)
{
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(group.comments.size()));
    for (const ReviewComment *comment : group.comments)
        labels.append(FCPXMLBuilder::markerLabel(*comment));
    return labels;
}

QStringList commentersOf(const FrameGroup &group)
{
    QStringList commenters;
    for (const ReviewComment *comment : group.comments) {
        // Blank names are skipped and repeats kept, so positions need not match those of labelsOf.
        const QString commenter = comment->commenter.trimmed();
        if (!commenter.isEmpty())
            commenters.append(commenter);
    }
    return commenters;
}

qint64 timelineFrame(qint64 frame, qint64 startFrame)
{
    const auto sum = Checked::add(frame, startFrame);
    // Overflow takes the sign of startFrame: the largest value or 0. A start of -25 also puts
    // frame 10 at 0.
    if (!sum)
        return startFrame > 0 ? std::numeric_limits<qint64>::max() : 0;
    return *sum < 0 ? 0 : *sum;
}
