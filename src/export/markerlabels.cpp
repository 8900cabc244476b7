#include "export/markerlabels.h"

#include "export/commentorder.h"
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

} // namespace

QString flattenedMarkerText(const QString &text)
{
    QString out;
    const QStringView all(text);
    qsizetype start = 0;
    const auto addPiece = [&](qsizetype end) {
        const QStringView piece =
            TextRules::trimmed(all.sliced(start, end - start), TextRules::TrimSet::whiteSpace);
        if (piece.isEmpty())
            return;
        if (!out.isEmpty())
            out += u" · ";
        out += piece;
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (TextRules::isLineBreak(all[i])) {
            addPiece(i);
            start = i + 1;
        }
    }
    addPiece(all.size());
    return out;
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

QString replyArrow(const ReviewComment &comment)
{
    return comment.isReply ? u"↳ "_qs : QString();
}

// The label after the arrow and the commenter: the text on one line and the tags.
QString labelBody(const ReviewComment &comment)
{
    QString body = flattenedMarkerText(comment.text);
    if (body.isEmpty())
        body = u"(no text)"_qs;
    if (comment.hasAnnotation)
        body += u"  [drawing]";
    if (comment.hasReplies)
        body += u"  [has replies]";
    return body;
}

} // namespace

QString markerLabel(const ReviewComment &comment)
{
    return replyArrow(comment) % labelBody(comment);
}

QString markerLabel(const ReviewComment &comment, IncludeCommenter includeCommenter)
{
    const QString commenter = includeCommenter == IncludeCommenter::yes ? comment.commenter.trimmed() : QString();
    if (commenter.isEmpty())
        return markerLabel(comment);
    return replyArrow(comment) % commenter % u": " % labelBody(comment);
}

QList<Marker> markers(const CommentSource &source, IncludeCommenter includeCommenter)
{
    QList<Marker> out;
    out.reserve(source.comments.size());
    for (const ReviewComment *commentInOrder : commentsInFrameOrder(source)) {
        const ReviewComment &comment = *commentInOrder;
        const QString label = markerLabel(comment, includeCommenter);
        if (!out.isEmpty() && out.last().frame == comment.frame) {
            Marker &marker = out.last();
            marker.value += u" | " % label;
            marker.completed = marker.completed && comment.completed;
        } else {
            out.append(Marker{comment.frame, label, comment.completed});
        }
    }
    return out;
}

QString xmlEscape(QStringView text)
{
    XmlLines out;
    out.escapedText(text);
    return QString::fromUtf8(std::move(out).text());
}

} // namespace FCPXMLBuilder
