#include "export/markerlabels.h"

#include "export/commentorder.h"
#include "export/textout.h"
#include "export/xmllines.h"
#include "review/graphemes.h"
#include "review/textrules.h"

#include <QChar>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr qsizetype shortNameLength = 40;

// Below U+0300 no code point joins its neighbours into one character but CR before LF: there are
// no marks, joiners or prepended signs. A text whose first 41 code units are such is cut after
// 40 without asking ICU; the 41st is looked at since a mark there would join the 40th.
std::optional<qsizetype> endOfShortName(QStringView text)
{
    if (text.size() <= shortNameLength)
        return std::nullopt;
    const bool standsAlone = std::all_of(text.begin(), text.begin() + shortNameLength + 1, [](QChar c) {
        return c.unicode() < 0x300 && c != u'\r';
    });
    if (standsAlone)
        return shortNameLength;
    return Graphemes::endOfFirst(text, shortNameLength);
}

// The text on one line, as flattenedMarkerText gives it, written in place; false when nothing is
// left of it.
bool appendFlattened(TextOut &out, QStringView text)
{
    bool any = false;
    qsizetype start = 0;
    const auto addPiece = [&](qsizetype end) {
        const QStringView piece =
            TextRules::trimmed(text.sliced(start, end - start), TextRules::TrimSet::whiteSpace);
        if (piece.isEmpty())
            return;
        if (any)
            out.append(u" · ");
        out.append(piece);
        any = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (TextRules::isLineBreak(text[i])) {
            addPiece(i);
            start = i + 1;
        }
    }
    addPiece(text.size());
    return any;
}

} // namespace

QString flattenedMarkerText(const QString &text)
{
    TextOut out;
    out.reserve(text.size() + text.size() / 4);
    appendFlattened(out, text);
    return std::move(out).text();
}

void sortCommentsByFrame(QList<ReviewComment> &comments)
{
    comments =
        stablySorted(comments, [](const ReviewComment &a, const ReviewComment &b) { return a.frame < b.frame; });
}

std::vector<const ReviewComment *> commentsInFrameOrder(const CommentSource &source)
{
    std::vector<const ReviewComment *> sorted;
    sorted.reserve(static_cast<size_t>(source.comments.size()));
    for (const ReviewComment &comment : source.comments)
        sorted.push_back(&comment);
    const auto byFrame = [](const ReviewComment *a, const ReviewComment *b) { return a->frame < b->frame; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), byFrame))
        std::stable_sort(sorted.begin(), sorted.end(), byFrame);
    return sorted;
}

ShortMarkerName shortMarkerNameOf(QStringView text)
{
    const auto cut = endOfShortName(text);
    if (!cut)
        return {text, false};
    return {TextRules::trimmed(text.first(*cut), TextRules::TrimSet::whiteSpace), true};
}

QString shortMarkerName(const QString &text)
{
    const ShortMarkerName name = shortMarkerNameOf(text);
    return name.shortened ? name.kept + u'…' : text;
}

namespace FCPXMLBuilder {

namespace {

// The label of one comment written in place: reply arrow, "commenter: " when asked for and the
// trimmed commenter is not empty, the text on one line, drawing and reply tags.
void appendLabel(TextOut &out, const ReviewComment &comment, IncludeCommenter includeCommenter)
{
    if (comment.isReply)
        out.append(u"↳ ");
    if (includeCommenter == IncludeCommenter::yes) {
        const QStringView commenter = QStringView(comment.commenter).trimmed();
        if (!commenter.isEmpty()) {
            out.append(commenter);
            out.append(u": ");
        }
    }
    if (!appendFlattened(out, comment.text))
        out.append(u"(no text)");
    if (comment.hasAnnotation)
        out.append(u"  [drawing]");
    if (comment.hasReplies)
        out.append(u"  [has replies]");
}

} // namespace

QString markerLabel(const ReviewComment &comment)
{
    return markerLabel(comment, IncludeCommenter::no);
}

QString markerLabel(const ReviewComment &comment, IncludeCommenter includeCommenter)
{
    // About the label's length, so that a label kept for each comment holds little room unused:
    // the text (its line breaks become " · "), the commenter, and the arrow and tags.
    TextOut out;
    out.reserve(comment.text.size() + comment.text.size() / 4 + comment.commenter.size() + 40);
    appendLabel(out, comment, includeCommenter);
    return std::move(out).text();
}

MarkerList markerList(const CommentSource &source, IncludeCommenter includeCommenter)
{
    // About the length of all labels, so that their text is made room for once: a comment's text
    // and commenter and a little for the arrow, the tags and the separators.
    qsizetype expected = 0;
    for (const ReviewComment &comment : source.comments)
        expected += 48 + comment.text.size() + comment.text.size() / 8 + comment.commenter.size();
    TextOut text;
    text.reserve(expected);
    std::vector<MarkerSpan> spans;
    spans.reserve(std::size_t(source.comments.size()));
    for (const ReviewComment *commentInOrder : commentsInFrameOrder(source)) {
        const ReviewComment &comment = *commentInOrder;
        if (!spans.empty() && spans.back().frame == comment.frame) {
            text.append(u" | ");
            spans.back().completed = spans.back().completed && comment.completed;
        } else {
            spans.push_back(MarkerSpan{comment.frame, text.size(), 0, comment.completed});
        }
        appendLabel(text, comment, includeCommenter);
        spans.back().size = text.size() - spans.back().begin;
    }
    return MarkerList(std::move(text).text(), std::move(spans));
}

QList<Marker> markers(const CommentSource &source, IncludeCommenter includeCommenter)
{
    const MarkerList list = markerList(source, includeCommenter);
    QList<Marker> out;
    out.reserve(qsizetype(list.spans().size()));
    for (const MarkerSpan &span : list.spans())
        out.append(Marker{span.frame, list.value(span).toString(), span.completed});
    return out;
}

QString xmlEscape(QStringView text)
{
    XmlLines out;
    out.escapedText(text);
    return QString::fromUtf8(std::move(out).text());
}

} // namespace FCPXMLBuilder
