/*
 * Writes review comments as an xmeml sequence that Premiere can import. premiereXMLUtf8 does the
 * work: it turns the comments into markers, writes the sequence head, inserts the track texts when
 * media is given and then adds the markers; premiereXML only decodes its bytes. The rate is worked
 * out once and repeated in each block that needs it. The two track functions depend on each other
 * through the id "file-1": the video track describes the file and the audio track merely points at
 * it, so the video track has to come first.
 */
#include "export/premierexml.h"

#include "export/fileurl.h"
#include "export/xmllines.h"
#include "review/checkedmath.h"

#include <cmath>
#include <limits>

namespace {

using FCPXMLBuilder::xmlEscape;

QString number(qint64 value)
{
    return QString::number(value);
}

// Writes the closed rate block at the given indent with its two values two columns deeper. The
// sequence, its timecode, the clips and the file all repeat it with the same rate.
void writeRate(XmlLines &xml, int indent, const PremiereRate &rate)
{
    xml.start(indent, u"rate");
    xml.leaf(indent + 2, u"ntsc", rate.ntsc ? u"TRUE" : u"FALSE");
    xml.leaf(indent + 2, u"timebase", number(rate.timebase));
    xml.end(indent, u"rate");
}

// The result is already escaped; callers pass it to leaf as it is, and escaping it again would
// turn "&amp;" into "&amp;amp;".
QString escapedFileName(const MediaReference &media)
{
    return xmlEscape(media.url.fileName());
}

// Rebuilds the file URL with the host "localhost" between the scheme and the path. The path is
// taken fully decoded because setPath reads its argument as decoded text; an encoded one would
// have its percent signs encoded a second time.
QString escapedPathURL(const MediaReference &media)
{
    QUrl url;
    url.setScheme(u"file"_qs);
    url.setHost(u"localhost"_qs);
    url.setPath(media.url.path(QUrl::FullyDecoded));
    // A relative path cannot follow a host and makes the URL invalid, and an empty path would
    // leave just the host. In both cases the media's own URL is written instead.
    const bool rebuilt = url.isValid() && !url.path().isEmpty();
    return xmlEscape(encodedFileURL(rebuilt ? url : media.url));
}

// The clip lines both tracks share, from the name to the out point.
void writeClipTiming(XmlLines &xml, const QString &name, qint64 frames, const PremiereRate &rate)
{
    xml.leaf(8, u"name", name);
    xml.leaf(8, u"duration", number(frames));
    writeRate(xml, 8, rate);
    xml.leaf(8, u"start", u"0");
    xml.leaf(8, u"end", number(frames));
    xml.leaf(8, u"in", u"0");
    xml.leaf(8, u"out", number(frames));
}

} // namespace

PremiereRate premiereRate(const FrameRate &rate)
{
    const double fps = rate.toDouble();
    // The tolerance takes in the exact fractions, such as 30000/1001 = 29.97003, yet keeps whole
    // rates out: 24 is 0.024 away from 23.976.
    const bool ntsc = std::abs(fps - 29.97) < 0.01 || std::abs(fps - 23.976) < 0.01 || std::abs(fps - 59.94) < 0.01;
    // 29.97 gives {true, 30} and 25 gives {false, 25}. A rate that has no 64-bit rounding gets the
    // largest value instead of failing.
    return {ntsc, Checked::roundToInt64(fps).value_or(std::numeric_limits<qint64>::max())};
}

// Returns lines already indented for their place inside the sequence's video block. The file
// element is written in full here, under the id that premiereAudioTrack repeats.
QString premiereVideoTrack(const MediaReference &media, const PremiereRate &rate)
{
    const QString name = escapedFileName(media);
    XmlLines xml;
    xml.start(4, u"track");
    xml.start(6, u"clipitem", {{u"id", u"clipitem-1"_qs}});
    writeClipTiming(xml, name, media.totalFrames, rate);
    xml.start(8, u"file", {{u"id", u"file-1"_qs}});
    xml.leaf(10, u"name", name);
    xml.leaf(10, u"pathurl", escapedPathURL(media));
    writeRate(xml, 10, rate);
    xml.leaf(10, u"duration", number(media.totalFrames));
    xml.start(10, u"media");
    xml.start(12, u"video");
    xml.start(14, u"samplecharacteristics");
    xml.leaf(16, u"width", number(media.width));
    xml.leaf(16, u"height", number(media.height));
    xml.end(14, u"samplecharacteristics");
    xml.end(12, u"video");
    // Tests the same flag as premiereXMLUtf8 does before adding the audio track, so the file
    // describes audio exactly when a clip uses it.
    if (media.hasAudio) {
        xml.start(12, u"audio");
        xml.start(14, u"samplecharacteristics");
        xml.leaf(16, u"depth", u"16");
        xml.leaf(16, u"samplerate", number(media.audioRate));
        xml.end(14, u"samplecharacteristics");
        xml.leaf(14, u"channelcount", number(media.audioChannels));
        xml.end(12, u"audio");
    }
    xml.end(6, u"media");
    xml.end(8, u"file");
    xml.end(6, u"clipitem");
    xml.end(4, u"track");
    return QString::fromUtf8(std::move(xml).text());
}

QString premiereAudioTrack(const MediaReference &media, const PremiereRate &rate)
{
    XmlLines xml;
    xml.start(2, u"audio");
    xml.start(4, u"track");
    xml.start(6, u"clipitem", {{u"id", u"clipitem-2"_qs}});
    writeClipTiming(xml, escapedFileName(media), media.totalFrames, rate);
    // An element with nothing but the id stands for the file described in the video track.
    // Changing the id in one place only would leave this clip without its media.
    xml.empty(8, u"file", {{u"id", u"file-1"_qs}});
    xml.start(8, u"sourcetrack");
    xml.leaf(10, u"mediatype", u"audio");
    xml.leaf(10, u"trackindex", u"1");
    xml.end(8, u"sourcetrack");
    xml.end(6, u"clipitem");
    xml.end(4, u"track");
    xml.end(2, u"audio");
    return QString::fromUtf8(std::move(xml).text());
}

QByteArray premiereXMLUtf8(const CommentSource &source, const QString &sequenceName,
                           IncludeCommenter includeCommenter, const QString &startTimecode, qint64 startFrame,
                           const std::optional<MediaReference> &media)
{
    const FCPXMLBuilder::MarkerList markers = FCPXMLBuilder::markerList(source, includeCommenter);
    // Trimming serves only the test for a blank name; a name with text keeps its outer spaces.
    const QString name = sequenceName.trimmed().isEmpty() ? u"Comments"_qs : sequenceName;
    // Keeps the sequence length positive when the source has no frame count. The clips take their
    // length from the media instead.
    const qint64 duration = source.totalFrames < 1 ? 86400 : source.totalFrames;
    const PremiereRate rate = premiereRate(source.frameRate);
    // Given media decides the size, so the sequence format matches its clip. The fallback to 1920
    // by 1080 applies to the source's own size, one dimension at a time.
    const qint64 width = media ? media->width : (source.width < 1 ? 1920 : source.width);
    const qint64 height = media ? media->height : (source.height < 1 ? 1080 : source.height);

    // Room for the whole document at once: the head and the tracks are short, each marker
    // holds its value and a short name.
    qsizetype expected = 4096;
    // A value of 80 units adds 200 + 80 + 10 = 290. This is only a guess at the size; the eighth
    // leaves some slack for escapes and longer encodings.
    for (const FCPXMLBuilder::MarkerSpan &marker : markers.spans())
        expected += 200 + marker.size + marker.size / 8;
    XmlLines xml;
    xml.reserve(expected);
    xml.line(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xml.line(0, u"<!DOCTYPE xmeml>");
    xml.start(0, u"xmeml", {{u"version", u"5"_qs}});
    xml.start(2, u"sequence");
    xml.leaf(4, u"name", xmlEscape(name));
    xml.leaf(4, u"duration", number(duration));
    writeRate(xml, 4, rate);
    xml.start(4, u"timecode");
    writeRate(xml, 6, rate);
    // A timecode that parsed holds only digits, colons and signs, so escaping changes nothing
    // there; it keeps the document well-formed whatever text the caller hands in.
    xml.leaf(6, u"string", xmlEscape(startTimecode));
    xml.leaf(6, u"frame", number(startFrame));
    xml.end(4, u"timecode");
    xml.start(4, u"media");
    xml.start(6, u"video");
    xml.start(8, u"format");
    xml.start(10, u"samplecharacteristics");
    xml.leaf(12, u"width", number(width));
    xml.leaf(12, u"height", number(height));
    xml.leaf(12, u"pixelaspectratio", u"square");
    xml.end(10, u"samplecharacteristics");
    xml.end(8, u"format");
    if (media)
        xml.append(premiereVideoTrack(*media, rate));
    xml.end(6, u"video");
    if (media && media->hasAudio)
        xml.append(premiereAudioTrack(*media, rate));
    xml.end(4, u"media");
    for (const FCPXMLBuilder::MarkerSpan &marker : markers.spans()) {
        const QStringView value = markers.value(marker);
        xml.start(4, u"marker");
        // The name may be cut short, with an ellipsis to show it; the comment below carries the
        // full value, so no text is lost.
        const ShortMarkerName shortName = shortMarkerNameOf(value);
        xml.openTag(6, u"name");
        xml.append(u'>');
        xml.escapedText(shortName.kept);
        if (shortName.shortened)
            xml.append(u'…');
        xml.closeTag(u"name");
        xml.openTag(6, u"comment");
        xml.append(u'>');
        xml.escapedText(value);
        xml.closeTag(u"comment");
        // Counted from the sequence start: the start timecode is not added.
        xml.openTag(6, u"in");
        xml.append(u'>');
        xml.appendNumber(marker.frame);
        xml.closeTag(u"in");
        // In xmeml an out of -1 means the marker has no end point: it marks a single frame.
        xml.leaf(6, u"out", u"-1");
        xml.end(4, u"marker");
    }
    xml.end(2, u"sequence");
    xml.end(0, u"xmeml");
    return std::move(xml).text();
}

QString premiereXML(const CommentSource &source, const QString &sequenceName, IncludeCommenter includeCommenter,
                    const QString &startTimecode, qint64 startFrame, const std::optional<MediaReference> &media)
{
    // The bytes and the decoded text exist side by side here, so a caller that writes a file does
    // better with premiereXMLUtf8.
    return QString::fromUtf8(premiereXMLUtf8(source, sequenceName, includeCommenter, startTimecode, startFrame, media));
}
