#pragma once

#include "review/framerate.h"

#include <QList>
#include <QSet>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// The web review round a comment came back in, with that round's note and date. Only comments
/// merged from a review page's replies have any: every other comment holds one empty pointer
/// instead of the three fields, which keeps a large review's comments small.
class ReviewRoundFields
{
public:
    [[nodiscard]] const std::optional<qint64> &number() const { return fields().number; }
    [[nodiscard]] const std::optional<QString> &note() const { return fields().note; }
    [[nodiscard]] const std::optional<QString> &date() const { return fields().date; }
    // Clearing a field of a comment that has none leaves it without any.
    void setNumber(std::optional<qint64> number)
    {
        if (number || m_fields.constData())
            edit().number = number;
    }
    void setNote(std::optional<QString> note)
    {
        if (note || m_fields.constData())
            edit().note = std::move(note);
    }
    void setDate(std::optional<QString> date)
    {
        if (date || m_fields.constData())
            edit().date = std::move(date);
    }

    friend bool operator==(const ReviewRoundFields &a, const ReviewRoundFields &b)
    {
        return a.m_fields == b.m_fields || a.fields() == b.fields();
    }

private:
    struct Fields : QSharedData {
        std::optional<qint64> number;
        std::optional<QString> note;
        std::optional<QString> date;

        bool operator==(const Fields &other) const
        {
            return number == other.number && note == other.note && date == other.date;
        }
    };
    [[nodiscard]] const Fields &fields() const
    {
        static const Fields none;
        return m_fields ? *m_fields : none;
    }
    Fields &edit()
    {
        if (!m_fields)
            m_fields = new Fields;
        return *m_fields;
    }

    QSharedDataPointer<Fields> m_fields;
};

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
    ReviewRoundFields round;

    [[nodiscard]] const std::optional<qint64> &reviewRound() const { return round.number(); }
    [[nodiscard]] const std::optional<QString> &reviewRoundNote() const { return round.note(); }
    [[nodiscard]] const std::optional<QString> &reviewRoundDate() const { return round.date(); }
    void setReviewRound(std::optional<qint64> number) { round.setNumber(number); }
    void setReviewRoundNote(std::optional<QString> note) { round.setNote(std::move(note)); }
    void setReviewRoundDate(std::optional<QString> date) { round.setDate(std::move(date)); }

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
