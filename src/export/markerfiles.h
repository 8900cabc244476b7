#pragma once

#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>
#include <vector>

// What the EDL, Avid locator and SubRip writers share beyond the marker labels.
//
// Those files keep a record on one line (EDL, Avid) or end a cue at an empty line (SubRip),
// so a line break typed into a comment, a commenter or a name must never reach them as it is.
// Line breaks are the ones our readers split at: CR LF (one break), CR, LF, VT, FF, NEL,
// U+2028 and U+2029. The other control characters below U+0020 but tab become spaces too: a
// NUL ends the text for many outside readers, and every cue after it is lost.

/// The text with every line break and every other control character below U+0020 except tab
/// replaced by one space.
[[nodiscard]] QString oneLineText(QStringView text);

/// The lines of the text that hold more than white space, in order, with every control character
/// below U+0020 except tab replaced by a space.
[[nodiscard]] QStringList nonBlankLines(QStringView text);

/// The comments of one frame, in the order they came.
struct FrameGroup {
    qint64 frame = 0;
    std::span<const ReviewComment *const> comments;
};

/// One group per distinct frame, ascending, after a stable sort by frame. The groups point into
/// the source's comments, so the source outlives them; they are moved, never copied, since a
/// copy would point into the original.
class FrameGroups
{
public:
    explicit FrameGroups(const CommentSource &source);
    FrameGroups(FrameGroups &&) = default;
    FrameGroups &operator=(FrameGroups &&) = default;

    [[nodiscard]] auto begin() const { return m_groups.cbegin(); }
    [[nodiscard]] auto end() const { return m_groups.cend(); }
    [[nodiscard]] qsizetype size() const { return static_cast<qsizetype>(m_groups.size()); }

private:
    std::vector<const ReviewComment *> m_order;
    std::vector<FrameGroup> m_groups;
};

[[nodiscard]] inline FrameGroups commentsByFrame(const CommentSource &source)
{
    return FrameGroups(source);
}

/// The label of each comment of the group without its commenter, in group order.
[[nodiscard]] QStringList labelsOf(const FrameGroup &group);

/// The commenters of the group trimmed of white space and line breaks, empty ones left out,
/// repeats kept, in group order.
[[nodiscard]] QStringList commentersOf(const FrameGroup &group);

/// frame + startFrame on the target timeline, 0 when negative; a sum beyond 64 bits stops at
/// the largest frame instead of wrapping.
[[nodiscard]] qint64 timelineFrame(qint64 frame, qint64 startFrame);
