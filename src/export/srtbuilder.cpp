#include "export/srtbuilder.h"

#include "export/markerfiles.h"
#include "export/textout.h"
#include "review/checkedmath.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace SRTBuilder {

namespace {

// The length of the comment set in seconds, from the exact fraction when it fits 64 bits.
double videoSeconds(const CommentSource &source)
{
    const Rational &fps = source.frameRate.framesPerSecond();
    if (const auto scaled = Checked::mul(source.totalFrames, fps.denominator())) {
        if (const auto exact = Rational::make(*scaled, fps.numerator()))
            return exact->toDouble();
    }
    return static_cast<double>(source.totalFrames) / fps.toDouble();
}

// "-->" marks a timing line, so a cue text line holding one would start a false cue in other
// readers. Writing "->" until none is left turns a dash run before ">" into a single dash; done in
// one pass, so a long run stays linear.
QString withoutTimingArrows(QStringView line)
{
    QString out;
    out.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != u'-') {
            out += line[i++];
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && line[end] == u'-')
            ++end;
        if (end - i >= 2 && end < line.size() && line[end] == u'>')
            out += u'-';
        else
            out += line.sliced(i, end - i);
        i = end;
    }
    return out;
}

// Each label on its own line; an empty line would end the cue early, so none is kept.
QString cueText(const QString &markerValue)
{
    QString text = markerValue;
    text.replace(u" | "_qs, u"\n"_qs);
    QStringList lines = nonBlankLines(text);
    for (QString &line : lines) {
        if (line.contains(u"-->"))
            line = withoutTimingArrows(line);
    }
    return lines.join(u'\n');
}

} // namespace

QString build(const CommentSource &source, IncludeCommenter includeCommenter, double subtitleDuration)
{
    const QList<FCPXMLBuilder::Marker> markers = FCPXMLBuilder::markers(source, includeCommenter);
    if (markers.isEmpty())
        return {};
    const double fps = source.frameRate.toDouble();
    const double frameLength = 1.0 / fps;
    const auto startOf = [fps](const FCPXMLBuilder::Marker &marker) {
        return static_cast<double>(marker.frame) / fps;
    };
    const double videoEnd = std::max(videoSeconds(source), startOf(markers.last()) + frameLength);
    // A duration that is not a number counts as one frame, like one shorter than a frame.
    const double duration = std::max(frameLength, subtitleDuration);

    qsizetype expected = 0;
    for (const FCPXMLBuilder::Marker &marker : markers)
        expected += 48 + marker.value.size();
    TextOut out;
    out.reserve(expected);
    for (qsizetype k = 0; k < markers.size(); ++k) {
        const double start = startOf(markers[k]);
        const double next = k + 1 < markers.size() ? startOf(markers[k + 1]) : videoEnd;
        const double stop = std::min(next, start + duration);
        // An empty line between two cues.
        if (k > 0)
            out.append(u'\n');
        out.appendNumber(k + 1);
        out.append(u'\n');
        out.append(timestamp(start));
        out.append(u" --> ");
        out.append(timestamp(stop));
        out.append(u'\n');
        out.append(cueText(markers[k].value));
        out.append(u'\n');
    }
    return std::move(out).text();
}

QString timestamp(double seconds)
{
    qint64 ms = 0;
    if (const auto rounded = Checked::roundToInt64(seconds * 1000.0))
        ms = std::max<qint64>(*rounded, 0);
    else if (seconds > 0)
        ms = std::numeric_limits<qint64>::max();
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", static_cast<long long>(ms / 3600000),
                             static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                             static_cast<long long>(ms % 1000));
}

} // namespace SRTBuilder
