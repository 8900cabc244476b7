#include "export/markerlabels.h"

#include "review/graphemes.h"

#include <QChar>

#include <algorithm>

namespace {

constexpr qsizetype shortNameLength = 40;

// White space in the narrow sense: tab and the space separators, never a line break.
bool isHorizontalSpace(char16_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isLineBreak(char16_t c)
{
    switch (c) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

QStringView trimmedHorizontal(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

QString flattenedMarkerText(const QString &text)
{
    QString out;
    const QStringView all(text);
    qsizetype start = 0;
    const auto addPiece = [&](qsizetype end) {
        const QStringView piece = trimmedHorizontal(all.sliced(start, end - start));
        if (piece.isEmpty())
            return;
        if (!out.isEmpty())
            out += u" · ";
        out += piece;
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (isLineBreak(all[i].unicode())) {
            addPiece(i);
            start = i + 1;
        }
    }
    addPiece(all.size());
    return out;
}

void sortCommentsByFrame(QList<ReviewComment> &comments)
{
    std::stable_sort(comments.begin(), comments.end(),
                     [](const ReviewComment &a, const ReviewComment &b) { return a.frame < b.frame; });
}

QString shortMarkerName(const QString &text)
{
    const auto cut = Graphemes::endOfFirst(text, shortNameLength);
    if (!cut)
        return text;
    return trimmedHorizontal(QStringView(text).first(*cut)) + u'…';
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
    QList<ReviewComment> sorted = source.comments;
    sortCommentsByFrame(sorted);

    QList<Marker> out;
    for (const ReviewComment &comment : std::as_const(sorted)) {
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
    QString out;
    out.reserve(text.size() + text.size() / 8);
    // Runs that stay as they are (most of any text) are copied whole.
    const auto plain = [](char16_t c) {
        if (c < 0x20)
            return c == u'\t';
        if (c < 0x7F)
            return c != u'"' && c != u'&' && c != u'\'' && c != u'<' && c != u'>';
        return !QChar::isSurrogate(c) && c != u'\uFFFE' && c != u'\uFFFF';
    };
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (plain(c))
            continue;
        out += text.sliced(runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case u'"':
            out += u"&quot;";
            continue;
        case u'&':
            out += u"&amp;";
            continue;
        case u'\'':
            out += u"&apos;";
            continue;
        case u'<':
            out += u"&lt;";
            continue;
        case u'>':
            out += u"&gt;";
            continue;
        case u'\uFFFE':
        case u'\uFFFF':
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            out += u' ';
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text.sliced(i, 2);
            ++i;
            runStart = i + 1;
        }
        // An unpaired surrogate is dropped.
    }
    out += text.sliced(runStart);
    return out;
}

} // namespace FCPXMLBuilder
