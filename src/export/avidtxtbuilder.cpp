#include "export/avidtxtbuilder.h"

#include "export/markerfiles.h"
#include "export/markerlabels.h"
#include "export/rawvalues.h"
#include "review/timecode.h"

#include <QStringList>

namespace AvidTXTBuilder {

namespace {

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

QString locatorName(const FrameGroup &group, const QString &cleanedText)
{
    QStringList names;
    for (const ReviewComment &comment : group.comments) {
        const QString name = comment.markerName.value_or(QString()).trimmed();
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
    QString out;
    for (const FrameGroup &group : commentsByFrame(source)) {
        const QString locatorText = cleanedField(labelsOf(group).join(u" / "_qs));
        out += user(group) % u'\t'
               % timecodeString(timelineFrame(group.frame, startFrame), source.frameRate) % u'\t'
               % trackField % u'\t' % colorField % u'\t' % locatorText % u"\t1\t"_qs
               % locatorName(group, locatorText) % u'\t' % colorField % u"\r\n"_qs;
    }
    return out;
}

} // namespace AvidTXTBuilder
