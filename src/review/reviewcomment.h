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

/// The fields that most comments leave empty: an Avid locator's marker name, and the web review
/// round a comment came back in, with that round's note and date. A comment without any holds
/// one empty pointer instead of the four fields, which keeps a large review's comments small;
/// comments with the same ones (the locators of one marker name) may share one copy.
class CommentExtras
{
public:
    /// Extras holding only this marker name (none for none), for many comments to share.
    [[nodiscard]] static CommentExtras withMarkerName(std::optional<QString> markerName)
    {
        CommentExtras extras;
        extras.setMarkerName(std::move(markerName));
        return extras;
    }

    [[nodiscard]] const std::optional<QString> &markerName() const { return fields().markerName; }
    [[nodiscard]] const std::optional<qint64> &roundNumber() const { return fields().roundNumber; }
    [[nodiscard]] const std::optional<QString> &roundNote() const { return fields().roundNote; }
    [[nodiscard]] const std::optional<QString> &roundDate() const { return fields().roundDate; }
    void setMarkerName(std::optional<QString> name) { set(&Fields::markerName, std::move(name)); }
    void setRoundNumber(std::optional<qint64> number) { set(&Fields::roundNumber, number); }
    void setRoundNote(std::optional<QString> note) { set(&Fields::roundNote, std::move(note)); }
    void setRoundDate(std::optional<QString> date) { set(&Fields::roundDate, std::move(date)); }

    friend bool operator==(const CommentExtras &a, const CommentExtras &b)
    {
        return a.m_fields == b.m_fields || a.fields() == b.fields();
    }

    class CopyRun;
    class ReleaseRun;

private:
    struct Fields : QSharedData {
        std::optional<QString> markerName;
        std::optional<qint64> roundNumber;
        std::optional<QString> roundNote;
        std::optional<QString> roundDate;

        bool operator==(const Fields &other) const
        {
            return markerName == other.markerName && roundNumber == other.roundNumber
                   && roundNote == other.roundNote && roundDate == other.roundDate;
        }
    };
    [[nodiscard]] const Fields &fields() const
    {
        static const Fields none;
        return m_fields.constData() ? *m_fields.constData() : none;
    }
    // Clearing a field of a comment that has none leaves it without any.
    template <typename T>
    void set(std::optional<T> Fields::*field, std::optional<T> value)
    {
        if (!value && !m_fields.constData())
            return;
        if (!m_fields.constData())
            m_fields = new Fields;
        (*m_fields).*field = std::move(value);
    }

    QSharedDataPointer<Fields> m_fields;
};

/// Copies extras for many comments made in a row. Each copy of shared extras is an atomic step
/// on their one count, and a re-read gives ten thousand comments the same marker name: copies of
/// the same extras one after another raise the count once, by how many there were, when the
/// next extras differ or the run ends. Until then the count is short, so nothing copied in the
/// run may be dropped before it ends, and the extras copied from must outlive it.
class CommentExtras::CopyRun
{
public:
    CopyRun() = default;
    CopyRun(const CopyRun &) = delete;
    CopyRun &operator=(const CopyRun &) = delete;
    ~CopyRun() { settle(); }

    [[nodiscard]] CommentExtras copy(const CommentExtras &extras)
    {
        Fields *fields = const_cast<Fields *>(extras.m_fields.constData());
        if (fields != m_fields) {
            settle();
            m_fields = fields;
        }
        CommentExtras copied;
        if (fields) {
            ++m_owed;
            copied.m_fields = QSharedDataPointer<Fields>(fields, QAdoptSharedDataTag{});
        }
        return copied;
    }

    /// Raises the count by the copies made so far.
    void settle()
    {
        if (m_owed > 0)
            m_fields->ref.fetchAndAddRelaxed(m_owed);
        m_owed = 0;
    }

private:
    Fields *m_fields = nullptr;
    int m_owed = 0;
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
    bool completed = false;
    bool hasAnnotation = false;
    bool isReply = false;
    bool hasReplies = false;
    CommentExtras extras;

    /// A short label kept apart from the text; none when absent or empty.
    [[nodiscard]] const std::optional<QString> &markerName() const { return extras.markerName(); }
    [[nodiscard]] const std::optional<qint64> &reviewRound() const { return extras.roundNumber(); }
    [[nodiscard]] const std::optional<QString> &reviewRoundNote() const { return extras.roundNote(); }
    [[nodiscard]] const std::optional<QString> &reviewRoundDate() const { return extras.roundDate(); }
    void setMarkerName(std::optional<QString> name) { extras.setMarkerName(std::move(name)); }
    void setReviewRound(std::optional<qint64> number) { extras.setRoundNumber(number); }
    void setReviewRoundNote(std::optional<QString> note) { extras.setRoundNote(std::move(note)); }
    void setReviewRoundDate(std::optional<QString> date) { extras.setRoundDate(std::move(date)); }

    bool operator==(const ReviewComment &) const = default;
};

/// Lets go of the texts, commenters and extras of comments whose list is about to be freed,
/// lowering the count of a run of comments with the same one once rather than once each (see
/// CommentExtras::CopyRun and TextCopyRun). Does nothing unless the list is the last holder of
/// its comments.
void releaseInRuns(QList<ReviewComment> &comments);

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
