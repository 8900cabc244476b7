/*
 * Renders comment sources as one Final Cut Pro XML document, appended front to back to a single
 * XmlLines buffer. buildUtf8 first derives a marker list per source, sizes the buffer from those
 * lists, then walks the sources twice: once for the resources, once for the clips or projects that
 * refer to them. The two passes meet only through ids built from a letter and the source's
 * one-based position, so both must number alike. A target with media yields clips; one without
 * yields a gap carrying markers and, if wanted, titles. Positions stay whole frame counts until
 * they are written as fractions of a second.
 */
#include "export/fcpxmlbuilder.h"

#include "export/fileurl.h"
#include "export/xmllines.h"
#include "review/checkedmath.h"
#include "review/frametime.h"
#include "review/rational.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <limits>

namespace {

using FCPXMLBuilder::xmlEscape;

// Each title's own local start, one hour in. Where the title sits on the timeline is set by its
// offset, not by this.
const QString titleStart = Rational(3600, 1).fcpxmlString();
constexpr double longestTitleSeconds = 6.0;
constexpr auto titleEffectName = u"Text Block";
constexpr auto titleEffectUID =
    u".../Titles.localized/Basic Text.localized/Text Block.localized/Text Block.moti";

// One param line of a title. The strings hold no character that XML needs escaped, and are passed
// on as they stand.
struct TitleParameter {
    const char16_t *name;
    const char16_t *key;
    const char16_t *value;
};

constexpr TitleParameter titleParameters[] = {
    {u"Layout Method", u"9999/10003/13260/3296673870/2/314", u"1 (Paragraph)"},
    {u"Alignment", u"9999/10003/13260/3296673870/2/373", u"0 (Left) 2 (Bottom)"},
    {u"Auto-Shrink", u"9999/10003/13260/3296673870/2/370", u"3 (To All Margins)"},
    {u"Text Build In Animation", u"9999/12677/100/13409/2/100", u"0 (None)"},
};

// The raw text is what rawValue gives and markerTypeFromRawValue matches, so it must not be
// translated. The label is only marked for translation here and is looked up when label() runs.
struct MarkerTypeEntry {
    MarkerType type;
    const char16_t *raw;
    const char *label;
};

constexpr MarkerTypeEntry markerTypeTable[] = {
    {MarkerType::todo, u"todo", QT_TRANSLATE_NOOP("MarkerType", "To-Do")},
    {MarkerType::standard, u"standard", QT_TRANSLATE_NOOP("MarkerType", "Standard")},
    {MarkerType::chapter, u"chapter", QT_TRANSLATE_NOOP("MarkerType", "Chapter")},
};

// The search result is dereferenced without a test for the end, so each MarkerType needs a row in
// the table.
const MarkerTypeEntry &entryOf(MarkerType type)
{
    return *std::find_if(std::begin(markerTypeTable), std::end(markerTypeTable),
                         [type](const MarkerTypeEntry &entry) { return entry.type == type; });
}

/// Frames × the frame duration as a time, written in place: "0s", "5s" or "1001/6000s".
void writeFramesTime(XmlLines &xml, qint64 frames, const FrameRate &rate)
{
    // Four frames at 24000/1001 are 4004/24000 of a second, reduced to 1001/6000. At 24 frames per
    // second, 120 frames have denominator 1 and are written as 5, without a slash.
    if (const std::optional<Rational> time = FrameTime::frameStart(frames, rate.framesPerSecond())) {
        xml.appendNumber(time->numerator());
        if (time->denominator() != 1) {
            xml.append(u'/');
            xml.appendNumber(time->denominator());
        }
    } else {
        // Such a count never comes from real media, but the writer has no way to fail, so the
        // exact value is kept.
        xml.append(FrameTime::frameStartText(frames, rate.framesPerSecond()));
    }
    xml.append(u's');
}

// The same spelling as a string, for the attribute lists. It goes through writeFramesTime, so the
// two forms cannot drift apart.
QString framesTime(qint64 frames, const FrameRate &rate)
{
    XmlLines time;
    writeFramesTime(time, frames, rate);
    return QString::fromUtf8(std::move(time).text());
}

void writeFramesTimeAttribute(XmlLines &xml, QStringView name, qint64 frames, const FrameRate &rate)
{
    xml.beginAttribute(name);
    writeFramesTime(xml, frames, rate);
    xml.endAttribute();
}

// The letter keeps the kinds of resource apart: r for a format, a for an asset, e for an effect.
// The format of the second source is r2.
QString id(QChar prefix, qsizetype number)
{
    return prefix + QString::number(number);
}

QString libraryLocationText(const QUrl &url)
{
    const QString text = encodedFileURL(url);
    if (text.endsWith(u'/'))
        return text;
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    return encodedFileURL(QUrl::fromLocalFile(path));
}

// `firstFrame` is the frame number the first frame of the clip or timeline is known by: a
// marker's start is that plus its frame.
void writeMarkers(XmlLines &xml, int indent, const FCPXMLBuilder::MarkerList &markers, MarkerType type,
                  const FrameRate &rate, qint64 firstFrame = 0)
{
    const QString frameDuration = framesTime(1, rate);
    // To-do and standard markers share an element and differ only in the completed attribute
    // below.
    const QStringView element = type == MarkerType::chapter ? u"chapter-marker" : u"marker";
    for (const FCPXMLBuilder::MarkerSpan &marker : markers.spans()) {
        xml.openTag(indent, element);
        // With a first frame of 86400, a marker at frame 48 starts at frame 86448, which is 3602s
        // at 24 frames per second. A sum beyond the 64-bit range is held at the largest value
        // instead of wrapping.
        writeFramesTimeAttribute(xml, u"start",
                                 Checked::add(firstFrame, marker.frame).value_or(std::numeric_limits<qint64>::max()),
                                 rate);
        xml.attribute(u"duration", frameDuration);
        xml.beginAttribute(u"value");
        xml.escapedAttributeValue(markers.value(marker));
        xml.endAttribute();
        // Written for an open to-do as well, as 0: leaving it out would turn the marker into a
        // standard one.
        if (type == MarkerType::todo)
            xml.attribute(u"completed", marker.completed ? u"1" : u"0");
        xml.endEmptyTag();
    }
}

// About the size of the document, so that its text is made room for once. A marker line is
// short of a hundred characters besides its value; a title adds some eight hundred and the
// value twice more.
qsizetype expectedSize(const FCPXMLBuilder::MarkerList &markers, AddTitles addTitles)
{
    const qsizetype perMarker = addTitles == AddTitles::yes ? 1000 : 120;
    const qsizetype copiesOfValue = addTitles == AddTitles::yes ? 3 : 1;
    qsizetype size = 2048;
    // An eighth is added to each copy as slack. A value of size 80 counts as 90, so its marker
    // adds 1000 + 3 × 90 = 1270 with titles and 120 + 90 = 210 without. This is only an estimate
    // and does not limit what is written.
    for (const FCPXMLBuilder::MarkerSpan &marker : markers.spans())
        size += perMarker + copiesOfValue * (marker.size + marker.size / 8);
    return size;
}

QList<XmlAttribute> formatAttributes(qsizetype source, qint64 width, qint64 height, const FrameRate &rate)
{
    QList<XmlAttribute> attributes{{u"id", id(u'r', source)}};
    // The name is left out when the size and rate have none; the frame duration, width and height
    // then describe the format by themselves.
    if (const auto name = FCPXMLBuilder::formatName(width, height, rate))
        attributes.append({u"name", *name});
    attributes.append({u"frameDuration", framesTime(1, rate)});
    attributes.append({u"width", QString::number(width)});
    attributes.append({u"height", QString::number(height)});
    return attributes;
}

// Camera media count their frames from their own start timecode: the asset and its clip start
// there, as the editor's own exports of such media do, and the markers lie in that time.
QString clipStart(const MediaReference &media)
{
    return framesTime(media.startFrame.value_or(0), media.frameRate);
}

// Runs once per source although the media is the same each time: two sources give r1 with a1 and
// r2 with a2, all for one video, so that each clip finds the ids of its own number.
void writeClipResources(XmlLines &xml, qsizetype source, const MediaReference &media)
{
    xml.empty(4, u"format", formatAttributes(source, media.width, media.height, media.frameRate));
    QList<XmlAttribute> asset{{u"id", id(u'a', source)},
                              {u"name", xmlEscape(media.name)},
                              {u"start", clipStart(media)},
                              {u"duration", framesTime(media.totalFrames, media.frameRate)},
                              {u"hasVideo", u"1"_qs},
                              {u"videoSources", u"1"_qs},
                              {u"format", id(u'r', source)}};
    // A video without sound gets no audio attributes at all, rather than zero counts.
    if (media.hasAudio) {
        asset.append({u"hasAudio", u"1"_qs});
        asset.append({u"audioSources", u"1"_qs});
        asset.append({u"audioChannels", QString::number(media.audioChannels)});
        asset.append({u"audioRate", QString::number(media.audioRate)});
    }
    xml.start(4, u"asset", asset);
    xml.empty(6, u"media-rep",
              {{u"kind", u"original-media"_qs}, {u"src", xmlEscape(encodedFileURL(media.url))}});
    xml.end(4, u"asset");
}

// The clip covers the whole asset: its start and duration are computed just as in
// writeClipResources and must stay equal to those.
void writeClip(XmlLines &xml, qsizetype source, const FCPXMLBuilder::MarkerList &markers, const MediaReference &media,
               MarkerType type, const QString &clipSuffix)
{
    xml.start(4, u"asset-clip",
              {{u"ref", id(u'a', source)},
               {u"name", xmlEscape(FCPXMLBuilder::clipName(media, clipSuffix))},
               {u"duration", framesTime(media.totalFrames, media.frameRate)},
               {u"start", clipStart(media)},
               {u"format", id(u'r', source)},
               {u"tcFormat", u"NDF"_qs}});
    // Marker times count from the same start frame as the clip's start attribute. Without this
    // shift, markers on media with a start timecode would fall outside the clip.
    writeMarkers(xml, 6, markers, type, media.frameRate, media.startFrame.value_or(0));
    xml.end(4, u"asset-clip");
}

void writeTimelineResources(XmlLines &xml, qsizetype source, const CommentSource &comments, AddTitles addTitles)
{
    // A set without a known size (an export read without its video) still gets a 1080p format.
    const bool named = FCPXMLBuilder::formatName(comments.width, comments.height, comments.frameRate).has_value();
    // The size is used only if it and the rate together have a format name. Otherwise width and
    // height are both replaced, never one alone.
    const qint64 width = named ? comments.width : 1920;
    const qint64 height = named ? comments.height : 1080;
    xml.empty(4, u"format", formatAttributes(source, width, height, comments.frameRate));
    // Declared only when titles will refer to it; writeTitles builds the same e id for its ref
    // attributes.
    if (addTitles == AddTitles::yes) {
        xml.empty(4, u"effect",
                  {{u"id", id(u'e', source)},
                   {u"name", QString::fromUtf16(titleEffectName)},
                   {u"uid", xmlEscape(titleEffectUID)}});
    }
}

/// Frames until the next marker (or the end), at most six seconds, at least one frame.
qint64 titleLength(qint64 frame, qint64 next, qint64 cap)
{
    // With a cap of 144, a marker at 100 followed by one at 130 gives 30, and one followed by 400
    // gives 144. A next frame at or before the marker gives 1, as for a last marker at or past the
    // end. If the subtraction overflows, the gap is too large to represent and its sign alone
    // picks the cap or 1.
    const auto gap = Checked::sub(next, frame);
    const qint64 length = gap ? std::min(*gap, cap) : (next > frame ? cap : 1);
    return std::max<qint64>(length, 1);
}

void writeTitles(XmlLines &xml, qsizetype source, const FCPXMLBuilder::MarkerList &markers,
                 const CommentSource &comments)
{
    // The lines every title has alike, written once.
    static const QByteArray parameterLines = [] {
        XmlLines lines;
        for (const TitleParameter &parameter : titleParameters) {
            lines.openTag(14, u"param");
            lines.attribute(u"name", parameter.name);
            lines.attribute(u"key", parameter.key);
            lines.attribute(u"value", parameter.value);
            lines.endEmptyTag();
        }
        // The text element is left open on purpose: the loop below puts the marker's words in it
        // and closes it.
        lines.start(14, u"text");
        return std::move(lines).text();
    }();
    // Holds the closing tags of text-style-def and title too, which the loop opens for each
    // marker, so it has to be the last piece appended to a title.
    static const QByteArray textStyleLines = [] {
        XmlLines lines;
        lines.empty(16, u"text-style",
                    {{u"font", u"Helvetica Neue"_qs},
                     {u"fontSize", u"100"_qs},
                     {u"fontFace", u"Regular"_qs},
                     {u"fontColor", u"1 1 1 1"_qs}});
        lines.end(14, u"text-style-def");
        lines.end(12, u"title");
        return std::move(lines).text();
    }();
    const FrameRate &rate = comments.frameRate;
    // The limit in whole frames: at 24000/1001 frames per second, six seconds are about 143.86
    // frames, rounded to 144.
    const qint64 cap = Checked::roundToInt64(rate.toDouble() * longestTitleSeconds)
                           .value_or(std::numeric_limits<qint64>::max());
    const QString effectID = id(u'e', source);
    // An id must be unique in the whole document, so the source number is part of it: the third
    // marker of the second source gets t2s3.
    const QString stylePrefix = u't' % QString::number(source) % u's';
    // Called twice per title, for the ref and for the id it points to; both calls must pass the
    // same k.
    const auto writeStyleID = [&](QStringView name, qsizetype k) {
        xml.beginAttribute(name);
        xml.append(stylePrefix);
        xml.appendNumber(k + 1);
        xml.endAttribute();
    };
    const std::vector<FCPXMLBuilder::MarkerSpan> &spans = markers.spans();
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const FCPXMLBuilder::MarkerSpan &marker = spans[k];
        const QStringView value = markers.value(marker);
        // A title ends where the next marker begins, which relies on the spans being in frame
        // order. The last one may run to the end of the timeline.
        const qint64 next = k + 1 < spans.size() ? spans[k + 1].frame : comments.totalFrames;
        xml.openTag(12, u"title");
        xml.attribute(u"ref", effectID);
        xml.attribute(u"lane", u"1");
        writeFramesTimeAttribute(xml, u"offset", marker.frame, rate);
        const ShortMarkerName name = shortMarkerNameOf(value);
        xml.beginAttribute(u"name");
        // The name is cut before it is escaped, so a cut cannot split an entity. The full value
        // still goes into the title's text below.
        xml.escapedAttributeValue(name.kept);
        if (name.shortened)
            xml.append(u'…');
        xml.endAttribute();
        xml.attribute(u"start", titleStart);
        writeFramesTimeAttribute(xml, u"duration", titleLength(marker.frame, next, cap), rate);
        xml.endStartTag();
        xml.append(parameterLines);
        xml.openTag(16, u"text-style");
        writeStyleID(u"ref", k);
        // The words follow the bracket directly and closeTag takes no indent, because whitespace
        // here would become part of the title's text.
        xml.append(u'>');
        xml.escapedText(value);
        xml.closeTag(u"text-style");
        xml.end(14, u"text");
        xml.openTag(14, u"text-style-def");
        writeStyleID(u"id", k);
        xml.endStartTag();
        xml.append(textStyleLines);
    }
}

// The spine holds a single gap as long as the timeline. Markers and titles hang from that gap,
// which is why no media is needed.
void writeProject(XmlLines &xml, qsizetype source, const CommentSource &comments,
                  const FCPXMLBuilder::MarkerList &markers, MarkerType type, AddTitles addTitles)
{
    const QString duration = framesTime(comments.totalFrames, comments.frameRate);
    xml.start(4, u"project", {{u"name", xmlEscape(QString(comments.name % u" - Comment Markers"))}});
    xml.start(6, u"sequence",
              {{u"format", id(u'r', source)}, {u"duration", duration}, {u"tcStart", u"0s"_qs}, {u"tcFormat", u"NDF"_qs}});
    xml.start(8, u"spine");
    xml.start(10, u"gap",
              {{u"name", xmlEscape(comments.name)}, {u"offset", u"0s"_qs}, {u"start", u"0s"_qs}, {u"duration", duration}});
    // Titles come before markers because the FCPXML document type expects anchored items ahead of
    // the markers within a gap.
    if (addTitles == AddTitles::yes)
        writeTitles(xml, source, markers, comments);
    // No first frame is passed: the gap starts at 0s, so a marker's frame is already its time in
    // the gap.
    writeMarkers(xml, 12, markers, type, comments.frameRate);
    xml.end(10, u"gap");
    xml.end(8, u"spine");
    xml.end(6, u"sequence");
    xml.end(4, u"project");
}

} // namespace

const QList<MarkerType> &allMarkerTypes()
{
    static const QList<MarkerType> types{MarkerType::todo, MarkerType::standard, MarkerType::chapter};
    return types;
}

QString rawValue(MarkerType type)
{
    return QString::fromUtf16(entryOf(type).raw);
}

std::optional<MarkerType> markerTypeFromRawValue(QStringView raw)
{
    for (const MarkerTypeEntry &entry : markerTypeTable) {
        if (raw == QStringView(entry.raw))
            return entry.type;
    }
    return std::nullopt;
}

QString label(MarkerType type)
{
    // The context must be the one given to QT_TRANSLATE_NOOP in the table, or the lookup falls
    // back to the untranslated text.
    return QCoreApplication::translate("MarkerType", entryOf(type).label);
}

namespace FCPXMLBuilder {

QString clipName(const MediaReference &media, const QString &suffix)
{
    const QString trimmed = suffix.trimmed();
    return trimmed.isEmpty() ? media.name : media.name % u' ' % trimmed;
}

std::optional<QString> formatName(qint64 width, qint64 height, const FrameRate &rate)
{
    // Keyed by width, x and height. Only 1920x1080 and 1280x720 are named by height alone; the
    // others keep both numbers, as in FFVideoFormat3840x2160p2398. The match is exact, so a
    // rotated 1080x1920 finds nothing.
    static const QHash<QString, QString> sizeNames = [] {
        QHash<QString, QString> names{{u"1920x1080"_qs, u"1080"_qs}, {u"1280x720"_qs, u"720"_qs}};
        for (const auto size : {u"960x720", u"1440x1080", u"2048x1024", u"2048x1080", u"2048x1152", u"2048x1536",
                                u"2048x1556", u"3840x2160", u"4096x2048", u"4096x2160", u"4096x2304", u"4096x3112",
                                u"5120x2160", u"5120x2560", u"5120x2700", u"5760x2880", u"7680x3840", u"7680x4320",
                                u"8192x4320"}) {
            names.insert(QString::fromUtf16(size), QString::fromUtf16(size));
        }
        return names;
    }();
    const auto sizeName = sizeNames.constFind(QString::number(width) % u'x' % QString::number(height));
    const std::optional<QString> rateCode = rate.fcpxmlRateCode();
    if (sizeName == sizeNames.cend() || !rateCode)
        return std::nullopt;
    return u"FFVideoFormat" % *sizeName % u'p' % *rateCode;
}

QByteArray buildUtf8(const QList<CommentSource> &sources, MarkerType markerType, const OutputTarget &target,
                     const std::optional<QUrl> &libraryLocation, const QString &eventName, const QString &clipSuffix,
                     IncludeCommenter includeCommenter, AddTitles addTitles)
{
    // Browser clips carry no titles, whatever was asked for. This value serves the size estimate;
    // the timeline writers get addTitles itself, which is equal whenever they run.
    const bool titles = addTitles == AddTitles::yes && !target.isBrowserClip();
    // Kept in the order of the sources, since the second pass finds each list by its source's
    // index.
    std::vector<MarkerList> markersOfSources;
    markersOfSources.reserve(std::size_t(sources.size()));
    qsizetype size = 0;
    for (const CommentSource &source : sources) {
        markersOfSources.push_back(markerList(source, includeCommenter));
        size += expectedSize(markersOfSources.back(), titles ? AddTitles::yes : AddTitles::no);
    }

    XmlLines xml;
    xml.reserve(size);
    xml.line(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xml.line(0, u"<!DOCTYPE fcpxml>");
    xml.start(0, u"fcpxml", {{u"version", u"1.10"_qs}});
    xml.start(2, u"import-options");
    // Tells Final Cut Pro to leave the media where they are instead of copying them into the
    // library.
    xml.empty(4, u"option", {{u"key", u"copy assets"_qs}, {u"value", u"0"_qs}});
    if (libraryLocation) {
        xml.empty(4, u"option",
                  {{u"key", u"library location"_qs}, {u"value", xmlEscape(libraryLocationText(*libraryLocation))}});
    }
    xml.end(2, u"import-options");

    xml.start(2, u"resources");
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (const auto &media = target.media())
            writeClipResources(xml, i + 1, *media);
        else
            writeTimelineResources(xml, i + 1, sources[i], addTitles);
    }
    xml.end(2, u"resources");

    xml.start(2, u"library");
    xml.start(4, u"event", {{u"name", xmlEscape(eventName)}});
    // Must choose between clip and project by the same test, and count from one in the same way,
    // as the resource loop; otherwise a ref would name an id that was not declared.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (const auto &media = target.media())
            writeClip(xml, i + 1, markersOfSources[std::size_t(i)], *media, markerType, clipSuffix);
        else
            writeProject(xml, i + 1, sources[i], markersOfSources[std::size_t(i)], markerType, addTitles);
    }
    xml.end(4, u"event");
    xml.end(2, u"library");
    xml.end(0, u"fcpxml");
    return std::move(xml).text();
}

QString build(const QList<CommentSource> &sources, MarkerType markerType, const OutputTarget &target,
              const std::optional<QUrl> &libraryLocation, const QString &eventName, const QString &clipSuffix,
              IncludeCommenter includeCommenter, AddTitles addTitles)
{
    // Decoded from the finished bytes rather than built separately, so text and file cannot
    // differ.
    return QString::fromUtf8(buildUtf8(sources, markerType, target, libraryLocation, eventName, clipSuffix,
                                       includeCommenter, addTitles));
}

} // namespace FCPXMLBuilder
