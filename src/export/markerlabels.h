#pragma once

#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// The text rules every marker writer shares: one marker per commented frame, the one-line
// label of a comment, the XML escaping of the two XML writers and the 40-character short name.
// All of them are pure functions of values.

/// Whether a marker label starts with the comment's commenter.
enum class IncludeCommenter : bool { no = false, yes = true };

/// The comment text on one line: pieces between line breaks trimmed, empty ones dropped, the
/// rest joined by " · ".
[[nodiscard]] QString flattenedMarkerText(const QString &text);

/// Sorts ascending by frame; comments on one frame keep their order.
void sortCommentsByFrame(QList<ReviewComment> &comments);

/// The comments in the order sortCommentsByFrame gives, as pointers into the source: a long
/// review is sorted without copying a comment.
[[nodiscard]] std::vector<const ReviewComment *> commentsInFrameOrder(const CommentSource &source);

/// The text itself when it has at most 40 user-perceived characters; otherwise its first 40,
/// trimmed of white space, and "…".
[[nodiscard]] QString shortMarkerName(const QString &text);

/// The short name in place: the part of the text it keeps, and whether "…" follows.
struct ShortMarkerName {
    QStringView kept;
    bool shortened = false;
};
[[nodiscard]] ShortMarkerName shortMarkerNameOf(QStringView text);

namespace FCPXMLBuilder {

/// One commented frame: the labels of its comments joined by " | ", completed when all are.
struct Marker {
    qint64 frame = 0;
    QString value;
    bool completed = false;

    bool operator==(const Marker &) const = default;
};

/// The label of one comment without the commenter: reply arrow, body, drawing and reply tags.
[[nodiscard]] QString markerLabel(const ReviewComment &comment);

/// The label with "commenter: " in front when asked for and the trimmed commenter is not empty.
[[nodiscard]] QString markerLabel(const ReviewComment &comment, IncludeCommenter includeCommenter);

/// One marker per distinct frame, ascending by frame, labels in the comments' order.
[[nodiscard]] QList<Marker> markers(const CommentSource &source, IncludeCommenter includeCommenter);

/// A marker of a MarkerList: its value is `size` code units of the list's text from `begin`.
struct MarkerSpan {
    qint64 frame = 0;
    qsizetype begin = 0;
    qsizetype size = 0;
    bool completed = false;
};

/// The markers `markers` gives, their values held in one text: a long export makes no string
/// per marker.
class MarkerList
{
public:
    MarkerList(QString text, std::vector<MarkerSpan> spans) : m_text(std::move(text)), m_spans(std::move(spans)) {}

    [[nodiscard]] const std::vector<MarkerSpan> &spans() const { return m_spans; }
    [[nodiscard]] QStringView value(const MarkerSpan &span) const
    {
        return QStringView(m_text).sliced(span.begin, span.size);
    }

private:
    QString m_text;
    std::vector<MarkerSpan> m_spans;
};

/// The markers of `markers`, in one text.
[[nodiscard]] MarkerList markerList(const CommentSource &source, IncludeCommenter includeCommenter);

/// Text safe inside a double-quoted attribute and as element text. Control characters below
/// U+0020 other than tab become a space; what XML 1.0 cannot carry at all (U+FFFE, U+FFFF and
/// unpaired surrogates) is dropped.
[[nodiscard]] QString xmlEscape(QStringView text);

} // namespace FCPXMLBuilder
