#include "media/stillrenderer.h"

#include "media/ffmpeg.h"
#include "media/mediaerror.h"
#include "review/checkedmath.h"
#include "review/frametime.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Media {

namespace {

constexpr int64_t noTimestamp = AV_NOPTS_VALUE;

int64_t timestampOf(const AVFrame &frame)
{
    return frame.best_effort_timestamp;
}

/// Reads one video stream forward and tells, for timestamps that never decrease, which decoded
/// picture is on screen at each: the last one that starts at or before it.
class PictureWalker
{
public:
    PictureWalker(AVFormatContext &format, AVStream &stream, FFmpeg::CodecContext codec,
                  const std::function<bool()> &isCancelled)
        : m_format(format), m_stream(stream), m_codec(std::move(codec)), m_isCancelled(isCancelled)
    {
        const AVRational timeBase = m_stream.time_base;
        m_oneSecond = FFmpeg::api().av_rescale_q(1, AVRational{1, 1}, timeBase);
        if (m_stream.start_time != noTimestamp)
            m_streamStart = m_stream.start_time;
        if (m_format.duration != noTimestamp && m_format.duration > 0) {
            const int64_t start = m_format.start_time != noTimestamp ? m_format.start_time : 0;
            if (const auto end = Checked::add(start, m_format.duration))
                m_end = FFmpeg::api().av_rescale_q(*end, AV_TIME_BASE_Q, timeBase);
        }
    }

    [[nodiscard]] bool cancelled() const { return m_isCancelled && m_isCancelled(); }

    /// The picture on screen at the timestamp (in stream ticks), or null: past the end, after a
    /// decoding failure, or when cancelled. The first picture stands for times before it.
    const AVFrame *pictureAt(int64_t target)
    {
        if (needsSeek(target))
            seekBefore(target);
        for (;;) {
            if (!m_hasNext) {
                const Step step = decodeNext();
                if (step == Step::cancelled)
                    return nullptr;
                if (step == Step::end) {
                    if (lostPictureUpTo(target) && decodeAgainFromTheKeyFrameBefore())
                        continue;
                    return m_hasShown && target < endOfShown() ? m_shown.get() : nullptr;
                }
            }
            if (timestampOf(*m_next) <= target) {
                FFmpeg::api().av_frame_unref(m_shown.get());
                FFmpeg::api().av_frame_move_ref(m_shown.get(), m_next.get());
                m_hasShown = true;
                m_hasNext = false;
                forgetLostUpTo(timestampOf(*m_shown));
                continue;
            }
            if (lostPictureUpTo(target) && decodeAgainFromTheKeyFrameBefore())
                continue;
            return m_hasShown ? m_shown.get() : m_next.get();
        }
    }

private:
    enum class Step { picture, end, cancelled };

    [[nodiscard]] bool needsSeek(int64_t target) const
    {
        if (!m_started)
            return true;
        if (m_ended || (m_hasNext && timestampOf(*m_next) > target))
            return false;
        // Seek only when a key frame lies between what has been read and the target: decoding
        // on is never slower than decoding again from the target's key frame.
        const int entry = FFmpeg::api().av_index_search_timestamp(&m_stream, target, AVSEEK_FLAG_BACKWARD);
        if (entry < 0) {
            const auto ahead = Checked::sub(target, m_lastRead);
            return m_lastRead == noTimestamp || !ahead || *ahead > 5 * m_oneSecond;
        }
        const AVIndexEntry *keyFrame = FFmpeg::api().avformat_index_get_entry(&m_stream, entry);
        return keyFrame && m_lastRead != noTimestamp && keyFrame->timestamp > m_lastRead;
    }

    /// Whether a picture that would be on screen at the target, after the shown one, was read
    /// but never came out of the decoder. A decoder that started at a key frame of an open group
    /// can drop pictures of that last group: at the end of the file when drained (a last group of
    /// one frame gives nothing at all), and in between (of a last group of four, the third).
    [[nodiscard]] bool lostPictureUpTo(int64_t target) const
    {
        const int64_t shown = m_hasShown ? timestampOf(*m_shown) : std::numeric_limits<int64_t>::min();
        return std::any_of(m_lost.cbegin(), m_lost.cend(),
                           [&](int64_t time) { return time > shown && time <= target; });
    }

    /// A picture comes out in presentation order: one read earlier than it that has not come out
    /// never will.
    void pictureCameOut(int64_t time)
    {
        auto kept = m_awaited.begin();
        bool found = false;
        for (auto it = m_awaited.begin(); it != m_awaited.end(); ++it) {
            if (*it < time)
                m_lost.push_back(*it);
            else if (*it == time && !found)
                found = true;
            else
                *kept++ = *it;
        }
        m_awaited.erase(kept, m_awaited.end());
    }

    /// Lost pictures at or before the shown one no longer matter.
    void forgetLostUpTo(int64_t time)
    {
        m_lost.erase(std::remove_if(m_lost.begin(), m_lost.end(), [time](int64_t t) { return t <= time; }), m_lost.end());
    }

    /// Decodes once more from the key frame before the one the last seek landed on, so that
    /// every picture of the last group is decoded after a whole group; false when there is no
    /// earlier key frame or this was tried already since the last seek.
    bool decodeAgainFromTheKeyFrameBefore()
    {
        if (m_decodedAgain || m_seekKeyRead == noTimestamp || m_seekKeyRead <= m_streamStart)
            return false;
        const auto before = Checked::sub(m_seekKeyRead, 1);
        if (!before || !seekTo(*before))
            return false;
        m_decodedAgain = true;
        return true;
    }

    void seekBefore(int64_t target)
    {
        m_decodedAgain = false;
        int64_t seekTarget = target;
        for (int attempt = 0;; ++attempt) {
            if (!seekTo(seekTarget))
                return; // read on from where the file stands
            if (decodeNext() != Step::picture)
                return;
            // Pictures shown before the key frame the seek landed on may lean on pictures
            // before it (reordered or open groups) and come out damaged or not at all. When the
            // target lies there, step back further, in the end to the start.
            const int64_t key = m_seekKey != noTimestamp ? m_seekKey : timestampOf(*m_next);
            if (key <= target || key <= m_streamStart || seekTarget == std::numeric_limits<int64_t>::min())
                return;
            const int64_t keyRead = m_seekKeyRead != noTimestamp ? m_seekKeyRead : key;
            seekTarget = attempt < 4 ? Checked::sub(std::min(keyRead, seekTarget), 1).value_or(seekTarget)
                                     : std::numeric_limits<int64_t>::min();
        }
    }

    bool seekTo(int64_t target)
    {
        const int index = m_stream.index;
        int result = FFmpeg::api().avformat_seek_file(&m_format, index, std::numeric_limits<int64_t>::min(), target, target, 0);
        if (result < 0) // nothing at or before the target: take the start
            result = FFmpeg::api().avformat_seek_file(&m_format, index, std::numeric_limits<int64_t>::min(), target,
                                        std::numeric_limits<int64_t>::max(), 0);
        if (result < 0 && m_started)
            return false;
        FFmpeg::api().avcodec_flush_buffers(m_codec.get());
        FFmpeg::api().av_frame_unref(m_shown.get());
        FFmpeg::api().av_frame_unref(m_next.get());
        m_hasShown = m_hasNext = m_ended = m_draining = false;
        m_lastRead = m_seekKey = m_seekKeyRead = noTimestamp;
        m_awaited.clear();
        m_lost.clear();
        m_started = true;
        return true;
    }

    Step decodeNext()
    {
        for (;;) {
            const int received = FFmpeg::api().avcodec_receive_frame(m_codec.get(), m_next.get());
            if (received == 0) {
                if (timestampOf(*m_next) == noTimestamp) {
                    FFmpeg::api().av_frame_unref(m_next.get()); // cannot be placed in time
                    continue;
                }
                pictureCameOut(timestampOf(*m_next));
                m_hasNext = true;
                return Step::picture;
            }
            if (received != AVERROR(EAGAIN) || m_draining) {
                // What the drained decoder did not give out, it never will.
                m_lost.insert(m_lost.end(), m_awaited.cbegin(), m_awaited.cend());
                m_awaited.clear();
                m_ended = true;
                return Step::end;
            }
            if (cancelled())
                return Step::cancelled;
            const int read = FFmpeg::api().av_read_frame(&m_format, m_packet.get());
            if (read < 0) {
                // The end of the file, or a read error that ends it: take out what is buffered.
                FFmpeg::api().avcodec_send_packet(m_codec.get(), nullptr);
                m_draining = true;
                continue;
            }
            if (m_packet->stream_index == m_stream.index) {
                if (m_packet->dts != noTimestamp)
                    m_lastRead = m_packet->dts;
                if (m_packet->pts != noTimestamp)
                    m_awaited.push_back(m_packet->pts);
                if (m_seekKey == noTimestamp && m_packet->pts != noTimestamp) {
                    m_seekKey = m_packet->pts;
                    m_seekKeyRead = m_packet->dts != noTimestamp ? std::min(m_packet->dts, m_packet->pts)
                                                                 : m_packet->pts;
                }
                // A damaged packet only costs its own pictures.
                FFmpeg::api().avcodec_send_packet(m_codec.get(), m_packet.get());
            }
            FFmpeg::api().av_packet_unref(m_packet.get());
        }
    }

    /// The shown picture lasts its own duration, or to the end of the file when that is later
    /// (a longer audio track keeps the last picture up); with neither known, it does not end.
    [[nodiscard]] int64_t endOfShown() const
    {
        constexpr int64_t never = std::numeric_limits<int64_t>::max();
        const int64_t start = timestampOf(*m_shown);
        if (m_shown->pkt_duration <= 0)
            return m_end == std::numeric_limits<int64_t>::min() ? never : std::max(start, m_end);
        return std::max<int64_t>(Checked::add(start, m_shown->pkt_duration).value_or(never), m_end);
    }

    AVFormatContext &m_format;
    AVStream &m_stream;
    FFmpeg::CodecContext m_codec;
    const std::function<bool()> &m_isCancelled;
    FFmpeg::Packet m_packet{FFmpeg::api().av_packet_alloc()};
    FFmpeg::Frame m_shown{FFmpeg::api().av_frame_alloc()};
    FFmpeg::Frame m_next{FFmpeg::api().av_frame_alloc()};
    bool m_hasShown = false;
    bool m_hasNext = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_draining = false;
    int64_t m_lastRead = noTimestamp;
    /// The presentation time of the first packet read after the last seek.
    int64_t m_seekKey = noTimestamp;
    /// Its decoding time when earlier: a seek below it lands on the key frame before.
    int64_t m_seekKeyRead = noTimestamp;
    /// The presentation times of the packets read since the last seek whose pictures have not
    /// come out yet: a few, as many as the decoder holds back.
    std::vector<int64_t> m_awaited;
    /// Those of pictures the decoder dropped, after the shown one.
    std::vector<int64_t> m_lost;
    /// Whether the pictures after the last seek were decoded again from an earlier key frame.
    bool m_decodedAgain = false;
    int64_t m_oneSecond = 1;
    int64_t m_streamStart = std::numeric_limits<int64_t>::min();
    int64_t m_end = std::numeric_limits<int64_t>::min();
};

/// The time in stream ticks counted from the file's start, rounded down; none when it cannot
/// be expressed.
std::optional<int64_t> ticksFor(const Rational &time, const AVStream &stream, int64_t startTicks)
{
    const AVRational timeBase = stream.time_base;
    const auto divisor = Checked::mul(time.denominator(), timeBase.num);
    if (time.numerator() < 0 || !divisor || *divisor <= 0 || timeBase.den <= 0)
        return std::nullopt;
    const int64_t ticks = FFmpeg::api().av_rescale_rnd(time.numerator(), timeBase.den, *divisor, AV_ROUND_DOWN);
    if (ticks == std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return Checked::add(ticks, startTicks);
}

FFmpeg::CodecContext openDecoder(const AVStream &stream)
{
    const AVCodec *decoder = FFmpeg::api().avcodec_find_decoder(stream.codecpar->codec_id);
    if (!decoder)
        return {};
    FFmpeg::CodecContext codec(FFmpeg::api().avcodec_alloc_context3(decoder));
    if (!codec || FFmpeg::api().avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return {};
    codec->thread_count = 0; // as many as the machine has
    codec->pkt_timebase = stream.time_base;
    if (FFmpeg::api().avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return {};
    return codec;
}

bool isFullRange(const AVFrame &frame)
{
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return frame.color_range == AVCOL_RANGE_JPEG;
    }
}

/// Scales and turns decoded pictures into upright RGB images of the still size.
class StillPainter
{
public:
    StillPainter(AVFormatContext &format, AVStream &stream, int maxPixelSize)
        : m_format(format), m_stream(stream), m_transform(FFmpeg::displayTransform(stream)),
          m_maxPixelSize(maxPixelSize) {}

    QImage paint(const AVFrame &picture)
    {
        const QSizeF natural = FFmpeg::naturalSize(
            picture.width, picture.height,
            FFmpeg::api().av_guess_sample_aspect_ratio(&m_format, &m_stream, const_cast<AVFrame *>(&picture)));
        const QSizeF display = FFmpeg::displaySize(natural, m_transform);
        const double longest = std::max(display.width(), display.height());
        const double scale = m_maxPixelSize > 0 && longest > m_maxPixelSize ? m_maxPixelSize / longest : 1.0;
        // Scaling before turning the picture gives the same size as turning it first.
        const int width = std::max(1, static_cast<int>(std::lround(natural.width() * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(natural.height() * scale)));

        const auto format = static_cast<AVPixelFormat>(picture.format);
        m_scaler.reset(FFmpeg::api().sws_getCachedContext(m_scaler.release(), picture.width, picture.height, format,
                                            width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC,
                                            nullptr, nullptr, nullptr));
        if (!m_scaler)
            return {};
        // Without a tag, HD pictures are taken as BT.709 and smaller ones as BT.601.
        int colorspace = picture.colorspace;
        if (colorspace == AVCOL_SPC_UNSPECIFIED || colorspace == AVCOL_SPC_RGB)
            colorspace = picture.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
        FFmpeg::api().sws_setColorspaceDetails(m_scaler.get(), FFmpeg::api().sws_getCoefficients(colorspace), isFullRange(picture) ? 1 : 0,
                                 FFmpeg::api().sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);

        QImage image(width, height, QImage::Format_RGB888);
        if (image.isNull())
            return {};
        uint8_t *const target[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int targetStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        if (FFmpeg::api().sws_scale(m_scaler.get(), picture.data, picture.linesize, 0, picture.height, target, targetStride) <= 0)
            return {};
        return m_transform.isIdentity() ? image : image.transformed(m_transform);
    }

private:
    AVFormatContext &m_format;
    AVStream &m_stream;
    QTransform m_transform;
    int m_maxPixelSize;
    FFmpeg::Scaler m_scaler;
};

QByteArray encodeJpeg(const QImage &image, double quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    if (!writer.write(image))
        return {};
    return bytes;
}

struct Request {
    qint64 frame;
    int64_t ticks;
};

/// Renders each frame asked for, in frame order, and hands its picture to `take`.
void renderEach(const QUrl &url, const QList<qint64> &frames, const Rational &framesPerSecond, int maxPixelSize,
                const StillJobHooks &hooks, const std::function<void(qint64, const QImage &)> &take)
{
    QList<qint64> ordered = frames;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    if (ordered.isEmpty())
        return;

    FFmpeg::FormatContext format;
    AVStream *stream = nullptr;
    FFmpeg::CodecContext codec;
    try {
        format = FFmpeg::openLocalFile(url);
        stream = FFmpeg::firstVideoStream(*format);
    } catch (const MediaError &) {
        // Every frame fails below; progress still runs to the end.
    }
    if (stream)
        codec = openDecoder(*stream);

    // Times count from the start of the file, as the player's do.
    int64_t startTicks = 0;
    if (codec && format->start_time != noTimestamp)
        startTicks = FFmpeg::api().av_rescale_q(format->start_time, AV_TIME_BASE_Q, stream->time_base);

    QList<Request> requests;
    for (const qint64 frame : std::as_const(ordered)) {
        const auto time = FrameTime::frameStart(frame, framesPerSecond);
        const auto latest = time ? FrameTime::latestPictureStart(*time, framesPerSecond) : std::nullopt;
        if (!latest || frame < 0)
            continue;
        if (!codec) {
            requests.append({frame, 0});
        } else if (const auto ticks = ticksFor(*latest, *stream, startTicks)) {
            requests.append({frame, *ticks});
        }
    }

    std::optional<PictureWalker> walker;
    std::optional<StillPainter> painter;
    if (codec) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            if (format->streams[i] != stream)
                format->streams[i]->discard = AVDISCARD_ALL; // not even read
        }
        walker.emplace(*format, *stream, std::move(codec), hooks.isCancelled);
        painter.emplace(*format, *stream, maxPixelSize);
    }

    const auto cancelled = [&] { return hooks.isCancelled && hooks.isCancelled(); };
    const double count = static_cast<double>(requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (cancelled())
            return;
        const AVFrame *picture = walker ? walker->pictureAt(requests[i].ticks) : nullptr;
        if (cancelled())
            return; // what was just decoded is dropped
        if (hooks.progress)
            hooks.progress(static_cast<double>(i + 1) / count);
        if (picture)
            take(requests[i].frame, painter->paint(*picture));
    }
}

} // namespace

Stills extractStills(const QUrl &url, const QList<qint64> &frames, const Rational &framesPerSecond,
                     int maxPixelSize, double jpegQuality, const StillJobHooks &hooks)
{
    Stills stills;
    renderEach(url, frames, framesPerSecond, maxPixelSize, hooks, [&](qint64 frame, const QImage &image) {
        const QByteArray jpeg = encodeJpeg(image, jpegQuality);
        if (!jpeg.isEmpty())
            stills.insert(frame, jpeg);
    });
    return stills;
}

Pictures extractPictures(const QUrl &url, const QList<qint64> &frames, const Rational &framesPerSecond,
                         int maxPixelSize, const StillJobHooks &hooks)
{
    Pictures pictures;
    renderEach(url, frames, framesPerSecond, maxPixelSize, hooks, [&](qint64 frame, const QImage &image) {
        if (!image.isNull())
            pictures.insert(frame, image.convertToFormat(QImage::Format_RGB32));
    });
    return pictures;
}

std::optional<QSizeF> jpegPixelSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return QSizeF(size);
}

} // namespace Media
