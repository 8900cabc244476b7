#include "media/videoplayercontroller.h"

#include "media/frametime.h"
#include "review/checkedmath.h"

#include <QDir>
#include <QFile>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>

namespace {

constexpr quint64 timeObserverId = 1;
constexpr quint64 pauseObserverId = 2;
constexpr quint64 seekReplyId = 3;

void setOption(mpv_handle *mpv, const char *name, const char *value)
{
    mpv_set_option_string(mpv, name, value);
}

// Products of a time and a rate need more than 64 bits.
__extension__ typedef __int128 Wide;

// Floor division that rounds toward negative infinity, as frames of negative times do.
Wide floorDiv(Wide a, Wide b)
{
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QByteArray secondsText(const Rational &seconds)
{
    return QByteArray::number(seconds.toDouble(), 'g', 17);
}

} // namespace

VideoPlayerController::VideoPlayerController(const QString &path, FrameRate frameRate, qint64 totalFrames,
                                             std::function<void()> endAccess, PlayerOutputs outputs,
                                             QObject *parent)
    : QObject(parent),
      m_path(path),
      m_frameRate(std::move(frameRate)),
      m_totalFrames(totalFrames),
      m_endAccess(std::move(endAccess))
{
    m_observerTick.setSingleShot(true);
    m_observerTick.setInterval(100);
    connect(&m_observerTick, &QTimer::timeout, this, [this] {
        if (m_latestTime)
            applyTime(*m_latestTime);
    });

    // mpv refuses to start unless numbers are parsed the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv)
        return;

    // Nothing of the user's own mpv set-up, and nothing but the one local file, is ever loaded.
    for (const auto &[name, value] : {
             std::pair{"config", "no"}, {"load-scripts", "no"}, {"input-default-bindings", "no"},
             {"input-vo-keyboard", "no"}, {"input-terminal", "no"}, {"terminal", "no"}, {"osc", "no"},
             {"ytdl", "no"}, {"load-unsafe-playlists", "no"}, {"access-references", "no"},
             {"sub-auto", "no"}, {"audio-file-auto", "no"}, {"cover-art-auto", "no"},
             {"resume-playback", "no"}, {"save-position-on-quit", "no"},
             {"demuxer-lavf-o", "protocol_whitelist=file"},
             // Keep the file open and paused on its last frame when playback reaches the end.
             {"keep-open", "always"}, {"idle", "yes"}, {"pause", "yes"},
             {"hr-seek", "yes"}, {"hr-seek-framedrop", "no"}, {"hwdec", "no"}, {"gpu-hwdec-interop", "no"}}) {
        setOption(m_mpv, name, value);
    }
    setOption(m_mpv, "vo", outputs.video == PlayerOutputs::Video::rendered ? "libmpv" : "null");
    if (outputs.audio == PlayerOutputs::Audio::none)
        setOption(m_mpv, "ao", "null");

    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    mpv_observe_property(m_mpv, timeObserverId, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, pauseObserverId, "pause", MPV_FORMAT_FLAG);
    m_observing = true;
    mpv_set_wakeup_callback(
        m_mpv,
        [](void *context) {
            auto *self = static_cast<VideoPlayerController *>(context);
            // Called on one of mpv's threads: only post to the GUI thread.
            QMetaObject::invokeMethod(self, [self] { self->drainEvents(); }, Qt::QueuedConnection);
        },
        this);

    // A drawn picture needs a view to draw into: mpv switches the picture off for good when it
    // opens a file with none, so such a player opens its file when its first view is ready.
    m_rendered = outputs.video == PlayerOutputs::Video::rendered;
    if (!m_rendered)
        loadFile();
}

void VideoPlayerController::loadFile()
{
    // Only an absolute local path is handed over, so no protocol or playlist can be named.
    if (!m_mpv || !QDir::isAbsolutePath(m_path))
        return;
    const qint64 frame = m_pendingSeekFrame.value_or(m_currentFrame);
    m_pendingSeekFrame.reset();
    setSeeking(false);
    m_loaded = false;
    const Rational start = Media::frameTime(frame, m_frameRate.framesPerSecond()).value_or(Rational(0, 1));
    const QByteArray local = QFile::encodeName(QDir::cleanPath(m_path));
    const QByteArray options = "start=" + secondsText(start);
    const char *command[] = {"loadfile", local.constData(), "replace", options.constData(), nullptr};
    mpv_command_async(m_mpv, 0, command);
}

void VideoPlayerController::attachRenderer()
{
    if (m_rendered)
        loadFile();
}

void VideoPlayerController::detachRenderer()
{
    // Without its view mpv turns the picture off; the next view opens the file again here.
    m_loaded = false;
}

VideoPlayerController::~VideoPlayerController()
{
    invalidate();
    if (m_mpv) {
        emit aboutToClose();
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
}

std::optional<qint64> VideoPlayerController::frameForTime(double seconds, const FrameRate &rate)
{
    const auto micros = Checked::roundToInt64(seconds * 1e6);
    if (!micros)
        return std::nullopt;
    const Wide num = rate.framesPerSecond().numerator();
    const Wide den = rate.framesPerSecond().denominator();
    // A frame's start as the container stores it may sit a little before the exact start.
    const Wide quarterFrame = floorDiv(Wide(1000000) * den, 4 * num);
    const Wide tolerance = std::min<Wide>(1000, quarterFrame);
    const Wide frame = floorDiv((Wide(*micros) + tolerance) * num, Wide(1000000) * den);
    if (frame > std::numeric_limits<qint64>::max() || frame < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(frame);
}

qint64 VideoPlayerController::clampFrame(qint64 frame) const
{
    const qint64 last = std::max<qint64>(m_totalFrames - 1, 0);
    return std::clamp<qint64>(frame, 0, last);
}

void VideoPlayerController::seekToFrame(qint64 frame)
{
    const qint64 target = clampFrame(frame);
    if (m_isSeeking || !m_loaded) {
        // The latest request wins; it is sought when the running seek (or the load) ends.
        m_pendingSeekFrame = target;
        return;
    }
    startSeek(target);
}

void VideoPlayerController::startSeek(qint64 frame)
{
    const auto time = Media::frameTime(frame, m_frameRate.framesPerSecond());
    if (!m_mpv || !time)
        return;
    setSeeking(true);
    const QByteArray target = secondsText(*time);
    const char *command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (mpv_command_async(m_mpv, seekReplyId, command) < 0)
        completeSeek();
}

void VideoPlayerController::completeSeek()
{
    setSeeking(false);
    if (m_pendingSeekFrame) {
        const qint64 next = *m_pendingSeekFrame;
        m_pendingSeekFrame.reset();
        startSeek(next);
    }
}

void VideoPlayerController::step(qint64 delta)
{
    pause();
    const auto target = Checked::add(m_currentFrame, delta);
    seekToFrame(target.value_or(delta < 0 ? 0 : m_totalFrames));
}

void VideoPlayerController::play()
{
    setRate(1.0f);
}

void VideoPlayerController::pause()
{
    setRate(0.0f);
}

void VideoPlayerController::togglePlayback()
{
    if (isPlaying())
        pause();
    else
        play();
}

void VideoPlayerController::shuttleForward()
{
    if (m_rate == 1.0f)
        setRate(2.0f);
    else if (m_rate == 2.0f)
        setRate(4.0f);
    else if (m_rate == 4.0f)
        setRate(8.0f);
    else
        setRate(1.0f);
}

void VideoPlayerController::shuttleReverse()
{
    if (m_rate == -1.0f)
        setRate(-2.0f);
    else if (m_rate == -2.0f)
        setRate(-4.0f);
    else if (m_rate == -4.0f)
        setRate(-8.0f);
    else
        setRate(-1.0f);
}

void VideoPlayerController::setRate(float rate)
{
    const bool wasPlaying = isPlaying();
    m_rate = rate;
    if (m_mpv) {
        if (rate == 0.0f) {
            mpv_set_property_string(m_mpv, "pause", "yes");
        } else {
            mpv_set_property_string(m_mpv, "play-direction", rate < 0 ? "backward" : "forward");
            const QByteArray speed = QByteArray::number(static_cast<double>(std::abs(rate)));
            mpv_set_property_string(m_mpv, "speed", speed.constData());
            mpv_set_property_string(m_mpv, "pause", "no");
        }
    }
    if (!isPlaying() && m_observerTick.isActive()) {
        m_observerTick.stop();
        applyTime(*m_latestTime);
    }
    if (wasPlaying != isPlaying())
        emit isPlayingChanged(isPlaying());
}

void VideoPlayerController::setSeeking(bool seeking)
{
    if (m_isSeeking == seeking)
        return;
    m_isSeeking = seeking;
    emit isSeekingChanged(seeking);
}

void VideoPlayerController::invalidate()
{
    if (m_isInvalidated)
        return;
    m_isInvalidated = true;
    if (m_observing && m_mpv) {
        mpv_unobserve_property(m_mpv, timeObserverId);
        m_observing = false;
    }
    m_observerTick.stop();
    pause();
    if (m_endAccess) {
        auto endAccess = std::move(m_endAccess);
        m_endAccess = nullptr;
        endAccess();
    }
    emit isInvalidatedChanged(true);
}

void VideoPlayerController::applyTime(double seconds)
{
    if (!m_observing)
        return;
    const auto frame = frameForTime(seconds, m_frameRate);
    if (!frame || *frame == m_currentFrame)
        return;
    m_currentFrame = *frame;
    emit currentFrameChanged(m_currentFrame);
}

void VideoPlayerController::drainEvents()
{
    while (m_mpv) {
        const mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void VideoPlayerController::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED:
        m_loaded = true;
        if (m_pendingSeekFrame && !m_isSeeking) {
            const qint64 frame = *m_pendingSeekFrame;
            m_pendingSeekFrame.reset();
            startSeek(frame);
        }
        break;
    case MPV_EVENT_END_FILE:
        // A seek in flight ends with the file; a request waiting stays for the next load.
        m_loaded = false;
        setSeeking(false);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_isSeeking)
            completeSeek();
        break;
    case MPV_EVENT_COMMAND_REPLY:
        // A seek that could not run still ends the in-flight state.
        if (event.reply_userdata == seekReplyId && event.error < 0 && m_isSeeking)
            completeSeek();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == timeObserverId && property->format == MPV_FORMAT_DOUBLE) {
            const double seconds = *static_cast<const double *>(property->data);
            m_latestTime = seconds;
            if (!isPlaying()) {
                applyTime(seconds);
            } else {
                // While playing, the frame follows about ten times a second.
                if (!m_observerTick.isActive())
                    m_observerTick.start();
            }
        } else if (event.reply_userdata == pauseObserverId && property->format == MPV_FORMAT_FLAG) {
            // The player pauses by itself on the last frame.
            if (*static_cast<const int *>(property->data) != 0 && m_rate != 0.0f) {
                m_rate = 0.0f;
                emit isPlayingChanged(false);
            }
        }
        break;
    }
    default:
        break;
    }
}
