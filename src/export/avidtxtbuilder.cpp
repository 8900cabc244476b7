/*
 * Turns review comments into tab-separated locator lines, one for each group that commentsByFrame
 * returns. build shifts the group's frame by startFrame, then writes user, timecode, track,
 * colour, text, a constant 1, name and colour again. Values that come from comments or the
 * caller's track pass through cleanedField first, because a stray tab would shift every later
 * column.
 */
#include "export/avidtxtbuilder.h"

#include "export/markerfiles.h"
#include "export/markerlabels.h"
#include "export/rawvalues.h"
#include "export/textout.h"
#include "review/timecode.h"

#include <QStringList>

namespace AvidTXTBuilder {

namespace {

// The same texts are written into the file and matched when a stored name is read back, so
// renaming one changes the output and leaves earlier stored names unmatched.
constexpr RawValues::Row<MarkerColor> colorNames[] = {
    {MarkerColor::red, u"Red"},
    {MarkerColor::green, u"Green"},
    {MarkerColor::blue, u"Blue"},
    {MarkerColor::cyan, u"Cyan"},
    {MarkerColor::magenta, u"Magenta"},
    {MarkerColor::yellow, u"Yellow"},
    {MarkerColor::black, u"Black"},
    {MarkerColor::white, u"White"},
};

// Tabs separate the fields and line breaks the locators, so neither may stay in a field.
QString cleanedField(QStringView text)
{
    QString field = oneLineText(text);
    field.replace(u'\t', u' ');
    return field;
}

QString user(const FrameGroup &group)
{
    const QStringList commenters = commentersOf(group);
    if (commenters.isEmpty())
        return u"Vellumar User"_qs;
    return cleanedField(commenters.join(u" / "_qs));
}

// Marker names win over the text: "Intro", a blank one and " Fix " give "Intro / Fix". Only when
// no comment in the group has a name is one shortened from the text, which build has already
// cleaned.
QString locatorName(const FrameGroup &group, const QString &cleanedText)
{
    QStringList names;
    for (const ReviewComment *comment : group.comments) {
        const QString name = comment->markerName().value_or(QString()).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty())
        return cleanedField(shortMarkerName(cleanedText));
    return cleanedField(names.join(u" / "_qs));
}

} // namespace

const QList<MarkerColor> &allMarkerColors()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const QList<MarkerColor> colors = RawValues::allCases(colorNames);
    return colors;
}

QString rawValue(MarkerColor color)
{
    return RawValues::text(colorNames, color);
}

std::optional<MarkerColor> markerColorFromRawValue(QStringView rawValue)
{
    return RawValues::find(colorNames, rawValue);
}

QString build(const CommentSource &source, MarkerColor color, const QString &track, qint64 startFrame)
{
    const QString trackField = track.trimmed().isEmpty() ? u"V1"_qs : cleanedField(track);
    const QString colorField = rawValue(color);
    const FrameGroups groups = commentsByFrame(source);
    // Room for every locator at once; the texts and names are the only long parts.
    qsizetype expected = groups.size() * (96 + trackField.size() + 2 * colorField.size());
    for (const ReviewComment &comment : source.comments)
        expected += 16 + comment.text.size() + comment.commenter.size()
                    + (comment.markerName() ? comment.markerName()->size() : 0);

    TextOut out;
    out.reserve(expected);
    for (const FrameGroup &group : groups) {
        const QString locatorText = cleanedField(labelsOf(group).join(u" / "_qs));
        out.append(user(group));
        out.append(u'\t');
        // At 24 frames per second, frame 48 with a startFrame of 86400 becomes 86448, one hour and
        // two seconds.
        out.append(timecodeString(timelineFrame(group.frame, startFrame), source.frameRate));
        out.append(u'\t');
        out.append(trackField);
        out.append(u'\t');
        out.append(colorField);
        out.append(u'\t');
        out.append(locatorText);
        out.append(u"\t1\t");
        out.append(locatorName(group, locatorText));
        out.append(u'\t');
        out.append(colorField);
        out.append(u"\r\n");
    }
    return std::move(out).text();
}

} // namespace AvidTXTBuilder
