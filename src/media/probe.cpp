#include "media/probe.h"

#include "media/ffmpeg.h"
#include "media/mediaerror.h"
#include "review/checkedmath.h"
#include "review/timecode.h"


#include <algorithm>
#include <limits>

namespace {

/// Frames per second from the shortest gap between frames, when the container lists every
/// frame (a QuickTime sample table); 0 when it does not, as a key-frame index says nothing
/// about frame spacing.
double rateFromShortestFrame(AVStream &stream)
{
    const int entries = FFmpeg::api().avformat_index_get_entries_count(&stream);
    if (entries < 2 || stream.nb_frames != entries)
        return 0;
    int64_t shortest = std::numeric_limits<int64_t>::max();
    int64_t previous = FFmpeg::api().avformat_index_get_entry(&stream, 0)->timestamp;
    for (int i = 1; i < entries; ++i) {
        const int64_t timestamp = FFmpeg::api().avformat_index_get_entry(&stream, i)->timestamp;
        const auto gap = Checked::sub(timestamp, previous);
        if (gap && *gap > 0 && *gap < shortest)
            shortest = *gap;
        previous = timestamp;
    }
    if (shortest == std::numeric_limits<int64_t>::max())
        return 0;
    const double seconds = static_cast<double>(shortest) * av_q2d(stream.time_base);
    return seconds > 0 ? 1.0 / seconds : 0;
}

/// The shortest frame wins over the average rate, so a variable-rate recording counts at the
/// speed of its fastest stretch. 0 when the file says nothing usable.
double measuredFramesPerSecond(AVStream &stream)
{
    if (const double rate = rateFromShortestFrame(stream); rate > 0)
        return rate;
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0)
            return av_q2d(rate);
    }
    return 0;
}

/// The whole file's duration (the longest track), else the video track's, else 0.
double durationSeconds(const AVFormatContext &format, const AVStream &video)
{
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        return static_cast<double>(format.duration) / AV_TIME_BASE;
    if (video.duration != AV_NOPTS_VALUE && video.duration > 0)
        return static_cast<double>(video.duration) * av_q2d(video.time_base);
    return 0;
}

qint64 displaySide(double side, qint64 substitute)
{
    const qint64 rounded = Checked::roundToInt64(side).value_or(0);
    return rounded < 1 ? substitute : rounded;
}

const AVStream *firstAudioStream(const AVFormatContext &format)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return format.streams[i];
    }
    return nullptr;
}

/// The frame of the start timecode FFmpeg reports for the file (a QuickTime timecode track
/// surfaces as the tag too), the container's before the video stream's; none when neither
/// carries one that reads at the rate (a drop-frame one does not).
std::optional<qint64> startFrame(const AVFormatContext &format, const AVStream &video, const FrameRate &rate)
{
    for (const AVDictionary *metadata : {static_cast<const AVDictionary *>(format.metadata),
                                         static_cast<const AVDictionary *>(video.metadata)}) {
        const AVDictionaryEntry *entry = FFmpeg::api().av_dict_get(metadata, "timecode", nullptr, 0);
        if (!entry || !entry->value)
            continue;
        if (const auto frame = frameFromTimecode(QString::fromUtf8(entry->value).trimmed(), rate))
            return frame;
    }
    return std::nullopt;
}

} // namespace

namespace Media {

MediaReference probe(const QUrl &url)
{
    const FFmpeg::FormatContext format = FFmpeg::openLocalFile(url);
    AVStream *video = FFmpeg::firstVideoStream(*format);
    if (!video)
        throw MediaError::noVideoTrack(url.fileName());

    MediaReference media;
    media.url = url;
    media.name = MediaReference::nameFor(url);
    // A rate the file does not give at all comes back as the default rate, never zero.
    media.frameRate = FrameRate::fromDetectedFPS(measuredFramesPerSecond(*video));
    // The snapped rate counts the frames, not the measured one.
    const auto frames = framesFromSeconds(durationSeconds(*format, *video), media.frameRate);
    media.totalFrames = std::max<qint64>(1, frames.value_or(1));
    media.startFrame = startFrame(*format, *video, media.frameRate);

    const QSizeF natural = FFmpeg::naturalSize(video->codecpar->width, video->codecpar->height,
                                               FFmpeg::api().av_guess_sample_aspect_ratio(format.get(), video, nullptr));
    const QSizeF display = FFmpeg::displaySize(natural, FFmpeg::displayTransform(*video));
    media.width = displaySide(display.width(), 1920);
    media.height = displaySide(display.height(), 1080);

    if (const AVStream *audio = firstAudioStream(*format)) {
        media.hasAudio = true;
        const int channels = audio->codecpar->ch_layout.nb_channels;
        const int sampleRate = audio->codecpar->sample_rate;
        if (channels > 0 && sampleRate > 0) {
            media.audioChannels = channels;
            media.audioRate = sampleRate;
        }
    }
    return media;
}

} // namespace Media
