#include "export/edlbuilder.h"

#include "export/markerfiles.h"
#include "export/rawvalues.h"
#include "export/textout.h"
#include "review/checkedmath.h"
#include "review/timecode.h"

#include <QStringList>

namespace EDLBuilder {

namespace {

constexpr RawValues::Row<MarkerColor> colorNames[] = {
    {MarkerColor::blue, u"Blue"},
    {MarkerColor::cyan, u"Cyan"},
    {MarkerColor::green, u"Green"},
    {MarkerColor::yellow, u"Yellow"},
    {MarkerColor::red, u"Red"},
    {MarkerColor::pink, u"Pink"},
    {MarkerColor::purple, u"Purple"},
    {MarkerColor::fuschia, u"Fuschia"},
    {MarkerColor::rose, u"Rose"},
    {MarkerColor::lavender, u"Lavender"},
    {MarkerColor::sky, u"Sky"},
    {MarkerColor::mint, u"Mint"},
    {MarkerColor::lemon, u"Lemon"},
    {MarkerColor::sand, u"Sand"},
    {MarkerColor::cocoa, u"Cocoa"},
    {MarkerColor::cream, u"Cream"},
};

// The eighth colour is stored under its historical spelling; Resolve spells it "Fuchsia", and a
// stored "Fuchsia" is read back as the same colour.
constexpr char16_t resolveFuchsia[] = u"Fuchsia";

// A vertical bar starts the next field of the comment line, so none may stay in a value.
QString withoutBars(QString text)
{
    text.replace(u" | "_qs, u" / "_qs);
    text.replace(u'|', u'/');
    return text;
}

QString markerName(const FrameGroup &group, IncludeCommenter includeCommenter)
{
    if (includeCommenter == IncludeCommenter::no)
        return {};
    return withoutBars(commentersOf(group).join(u" | "_qs));
}

} // namespace

const QList<MarkerColor> &allMarkerColors()
{
    static const QList<MarkerColor> colors = RawValues::allCases(colorNames);
    return colors;
}

QString rawValue(MarkerColor color)
{
    return RawValues::text(colorNames, color);
}

std::optional<MarkerColor> markerColorFromRawValue(QStringView rawValue)
{
    if (rawValue == QStringView(resolveFuchsia))
        return MarkerColor::fuschia;
    return RawValues::find(colorNames, rawValue);
}

QString resolveColorName(MarkerColor color)
{
    return color == MarkerColor::fuschia ? QString::fromUtf16(resolveFuchsia) : rawValue(color);
}

QString build(const CommentSource &source, IncludeCommenter includeCommenter, MarkerColor color,
              qint64 startFrame)
{
    const QString colorField = u" |C:ResolveColor"_qs % resolveColorName(color);
    const FrameGroups groups = commentsByFrame(source);
    // Room for every event and comment line at once; the texts are the only long part.
    qsizetype expected = 256 + source.name.size() + groups.size() * (128 + colorField.size());
    for (const ReviewComment &comment : source.comments)
        expected += 16 + comment.text.size() + comment.commenter.size();

    TextOut out;
    out.reserve(expected);
    out.append(u"TITLE: ");
    out.append(oneLineText(source.name));
    out.append(u" Markers\nFCM: NON-DROP FRAME\n");
    qint64 eventNumber = 0;
    for (const FrameGroup &group : groups) {
        ++eventNumber;
        const qint64 in = timelineFrame(group.frame, startFrame);
        const QString inText = timecodeString(in, source.frameRate);
        const QString outText = timecodeString(Checked::add(in, 1).value_or(in), source.frameRate);
        // An empty line before each event; the event number has at least three digits.
        out.append(u'\n');
        for (qint64 place = 100; place > 1 && eventNumber < place; place /= 10)
            out.append(u'0');
        out.appendNumber(eventNumber);
        out.append(u"  001      V     C       ");
        for (const QStringView time : {inText, outText, inText, outText}) {
            out.append(u' ');
            out.append(time);
        }
        out.append(u'\n');
        const QString commentLine = withoutBars(labelsOf(group).join(u" | "_qs)) % colorField % u" |M:"_qs
                                    % markerName(group, includeCommenter) % u" |D:1"_qs;
        out.append(oneLineText(commentLine));
        out.append(u'\n');
    }
    return std::move(out).text();
}

} // namespace EDLBuilder
