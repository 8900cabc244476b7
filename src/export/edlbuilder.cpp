#include "export/edlbuilder.h"

#include "export/markerfiles.h"
#include "review/checkedmath.h"
#include "review/timecode.h"

#include <QStringList>

namespace EDLBuilder {

namespace {

struct ColorNames {
    MarkerColor color;
    const char16_t *raw;    // the stored setting
    const char16_t *inFile; // after "ResolveColor" in the comment line
};

// The stored name of the eighth colour keeps its historical spelling; Resolve spells it
// "Fuchsia", and a stored "Fuchsia" is read back as the same colour.
constexpr ColorNames colorNames[] = {
    {MarkerColor::blue, u"Blue", u"Blue"},
    {MarkerColor::cyan, u"Cyan", u"Cyan"},
    {MarkerColor::green, u"Green", u"Green"},
    {MarkerColor::yellow, u"Yellow", u"Yellow"},
    {MarkerColor::red, u"Red", u"Red"},
    {MarkerColor::pink, u"Pink", u"Pink"},
    {MarkerColor::purple, u"Purple", u"Purple"},
    {MarkerColor::fuschia, u"Fuschia", u"Fuchsia"},
    {MarkerColor::rose, u"Rose", u"Rose"},
    {MarkerColor::lavender, u"Lavender", u"Lavender"},
    {MarkerColor::sky, u"Sky", u"Sky"},
    {MarkerColor::mint, u"Mint", u"Mint"},
    {MarkerColor::lemon, u"Lemon", u"Lemon"},
    {MarkerColor::sand, u"Sand", u"Sand"},
    {MarkerColor::cocoa, u"Cocoa", u"Cocoa"},
    {MarkerColor::cream, u"Cream", u"Cream"},
};

const ColorNames &namesOf(MarkerColor color)
{
    for (const auto &names : colorNames) {
        if (names.color == color)
            return names;
    }
    Q_UNREACHABLE();
}

// A vertical bar starts the next field of the comment line, so none may stay in a value.
QString withoutBars(QString text)
{
    text.replace(u" | "_qs, u" / "_qs);
    text.replace(u'|', u'/');
    return text;
}

QString markerText(const FrameGroup &group)
{
    QStringList labels;
    for (const ReviewComment &comment : group.comments)
        labels.append(FCPXMLBuilder::markerLabel(comment));
    return withoutBars(labels.join(u" | "_qs));
}

QString markerName(const FrameGroup &group, IncludeCommenter includeCommenter)
{
    if (includeCommenter == IncludeCommenter::no)
        return {};
    QStringList commenters;
    for (const ReviewComment &comment : group.comments) {
        const QString commenter = comment.commenter.trimmed();
        if (!commenter.isEmpty())
            commenters.append(commenter);
    }
    return withoutBars(commenters.join(u" | "_qs));
}

} // namespace

const QList<MarkerColor> &allMarkerColors()
{
    static const QList<MarkerColor> colors = [] {
        QList<MarkerColor> list;
        for (const auto &names : colorNames)
            list.append(names.color);
        return list;
    }();
    return colors;
}

QString rawValue(MarkerColor color)
{
    return QString::fromUtf16(namesOf(color).raw);
}

std::optional<MarkerColor> markerColor(QStringView rawValue)
{
    for (const auto &names : colorNames) {
        if (rawValue == QStringView(names.raw) || rawValue == QStringView(names.inFile))
            return names.color;
    }
    return std::nullopt;
}

QString resolveColorName(MarkerColor color)
{
    return QString::fromUtf16(namesOf(color).inFile);
}

QString build(const CommentSource &source, IncludeCommenter includeCommenter, MarkerColor color,
              qint64 startFrame)
{
    QStringList lines{QString(u"TITLE: "_qs % lineBreaksAsSpaces(source.name) % u" Markers"_qs),
                      u"FCM: NON-DROP FRAME"_qs, QString()};
    const QString colorField = u" |C:ResolveColor"_qs % resolveColorName(color);
    qint64 eventNumber = 0;
    for (const FrameGroup &group : commentsByFrame(source)) {
        ++eventNumber;
        const qint64 in = timelineFrame(group.frame, startFrame);
        const QString inText = timecodeString(in, source.frameRate);
        const QString outText = timecodeString(Checked::add(in, 1).value_or(in), source.frameRate);
        lines.append(QString::asprintf("%03lld", static_cast<long long>(eventNumber))
                     % u"  001      V     C        "_qs % inText % u' ' % outText % u' ' % inText
                     % u' ' % outText);
        const QString commentLine = markerText(group) % colorField % u" |M:"_qs
                                    % markerName(group, includeCommenter) % u" |D:1"_qs;
        lines.append(lineBreaksAsSpaces(commentLine));
        lines.append(QString());
    }
    return lines.join(u'\n');
}

} // namespace EDLBuilder
