#pragma once

#include "review/framerate.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// One note pinned to one frame. `index` is the comment's key within the open document:
/// readers give each the place of its record among the file's records, counting the records
/// they skip, so indexes rise in file order and may have gaps; comments written here or merged
/// from a reply take -1, -2, …
struct ReviewComment {
    QUuid id = QUuid::createUuid();
    qint64 index = 0;
    qint64 frame = 0;
    QString text;
    QString commenter;
    std::optional<QString> markerName;
    bool completed = false;
    bool hasAnnotation = false;
    bool isReply = false;
    bool hasReplies = false;
    std::optional<qint64> reviewRound;
    std::optional<QString> reviewRoundNote;
    std::optional<QString> reviewRoundDate;

    bool operator==(const ReviewComment &) const = default;
};

/// The comments of one video as read or opened, with its timing, size and the reader's notes.
struct CommentSource {
    QString name;
    FrameRate frameRate;
    qint64 totalFrames = 0;
    qint64 width = 1920;
    qint64 height = 1080;
    QList<ReviewComment> comments;
    QStringList warnings;

    /// A copy holding only the comments whose index is in the set, in their order.
    [[nodiscard]] CommentSource keeping(const QSet<qint64> &indexes) const;

    bool operator==(const CommentSource &) const = default;
};

/// The comment editor's working copy.
struct CommentDraft {
    QUuid id = QUuid::createUuid();
    std::optional<ReviewComment> editing;
    QString timecode;
    QString text;
    QString commenter;
    QString markerName;
    bool completed = false;

    /// True when the draft adds a comment rather than changing one.
    [[nodiscard]] bool isNew() const { return !editing.has_value(); }

    bool operator==(const CommentDraft &) const = default;
};
