#include "media/videoplayercontroller.h"

#include "media/containerformats.h"
#include "media/mpvlibrary.h"
#include "media/playerproperty.h"
#include "platform/memory.h"
#include "review/checkedmath.h"
#include "review/frametime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <clocale>
#include <cmath>

Q_LOGGING_CATEGORY(lcPlayer, "vellumar.player")

namespace {

constexpr quint64 timeObserverId = 1;
constexpr quint64 pauseObserverId = 2;

/// How long the playhead rests before the pictures before it are decoded ahead.
constexpr int holdDelayMs = 100;

bool checked(int result, const char *what, const char *name)
{
    if (result >= 0)
        return true;
    qCWarning(lcPlayer) << "mpv refused" << what << name << ":" << Mpv::api().mpv_error_string(result);
    return false;
}

bool setMpvOption(mpv_handle *mpv, const char *name, const char *value)
{
    return checked(Mpv::api().mpv_set_option_string(mpv, name, value), "the option", name);
}

/// FFmpeg's own options for the files mpv opens: the file protocol and real containers only.
bool setDemuxerOptions(mpv_handle *mpv)
{
    char protocolKey[] = "protocol_whitelist";
    char formatKey[] = "format_whitelist";
    char fileProtocol[] = "file";
    char *keys[] = {protocolKey, formatKey};
    mpv_node values[2];
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = fileProtocol;
    values[1].format = MPV_FORMAT_STRING;
    values[1].u.string = const_cast<char *>(Media::containerFormats);
    mpv_node_list list{2, values, keys};
    mpv_node map;
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    return checked(Mpv::api().mpv_set_option(mpv, "demuxer-lavf-o", MPV_FORMAT_NODE, &map), "the option", "demuxer-lavf-o");
}

QByteArray secondsText(const Rational &seconds)
{
    return QByteArray::number(seconds.toDouble(), 'g', 17);
}

} // namespace

namespace Media {

bool setPlayerProperty(mpv_handle *mpv, const char *name, const char *value)
{
    return checked(Mpv::api().mpv_set_property_string(mpv, name, value), "the property", name);
}

} // namespace Media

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
        if (m_rate < 0) {
            // Reverse pictures change the frame at once and then at most ten times a second.
            if (m_reverseShown && *m_reverseShown != m_currentFrame) {
                setObservedFrame(*m_reverseShown);
                m_observerTick.start();
            }
        } else if (m_latestTime) {
            applyTime(*m_latestTime);
        }
    });
    m_reverseTick.setSingleShot(true);
    m_reverseTick.setTimerType(Qt::PreciseTimer);
    connect(&m_reverseTick, &QTimer::timeout, this, &VideoPlayerController::advanceReverse);
    m_holdDelay.setSingleShot(true);
    m_holdDelay.setInterval(holdDelayMs);
    connect(&m_holdDelay, &QTimer::timeout, this, &VideoPlayerController::holdPictures);
    connect(&m_holdWatcher, &QFutureWatcher<Media::Pictures>::finished, this, &VideoPlayerController::takeHeldPictures);
    // One decode at a time: a superseded one is cancelled and ends before the next starts.
    m_holdPool.setMaxThreadCount(1);

    // mpv refuses to start unless numbers are parsed the C way.
    std::setlocale(LC_NUMERIC, "C");
    if (!Mpv::load()) {
        qCWarning(lcPlayer) << "mpv could not be loaded";
        return;
    }
    m_mpv = Mpv::api().mpv_create();
    if (!m_mpv) {
        qCWarning(lcPlayer) << "mpv could not be created";
        return;
    }

    // Nothing of the user's own mpv set-up, and nothing but the one local file, is ever loaded:
    // only FFmpeg's demuxers read it, so mpv's own playlist, archive and edit-list readers never
    // take it for a list of other files.
    for (const auto &[name, value] : {
             std::pair{"config", "no"}, {"load-scripts", "no"}, {"input-default-bindings", "no"},
             {"input-vo-keyboard", "no"}, {"input-terminal", "no"}, {"terminal", "no"}, {"osc", "no"},
             {"ytdl", "no"}, {"load-unsafe-playlists", "no"}, {"access-references", "no"},
             {"sub-auto", "no"}, {"audio-file-auto", "no"}, {"cover-art-auto", "no"},
             {"resume-playback", "no"}, {"save-position-on-quit", "no"}, {"demuxer", "lavf"},
             // Keep the file open and paused on its last frame when playback reaches the end.
             {"keep-open", "always"}, {"idle", "yes"}, {"pause", "yes"},
             // An exact seek skips decoding the pictures before its target that no other
             // picture refers to; there are no filters that could move the target.
             {"hr-seek", "yes"}, {"hr-seek-framedrop", "yes"}, {"hwdec", "no"}, {"gpu-hwdec-interop", "no"},
             // A picture is handed over when it is due, so drawing it never waits for its time
             // on the GUI thread (where a screen reader's questions are answered).
             {"video-timing-offset", "0"}}) {
        setMpvOption(m_mpv, name, value);
    }
    setDemuxerOptions(m_mpv);
    setMpvOption(m_mpv, "vo", outputs.video == PlayerOutputs::Video::rendered ? "libmpv" : "null");
    if (outputs.audio == PlayerOutputs::Audio::none)
        setMpvOption(m_mpv, "ao", "null");

    if (!checked(Mpv::api().mpv_initialize(m_mpv), "to start", "")) {
        Mpv::api().mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    m_observing = checked(Mpv::api().mpv_observe_property(m_mpv, timeObserverId, "time-pos", MPV_FORMAT_DOUBLE),
                          "to observe", "time-pos");
    checked(Mpv::api().mpv_observe_property(m_mpv, pauseObserverId, "pause", MPV_FORMAT_FLAG), "to observe", "pause");
    Mpv::api().mpv_set_wakeup_callback(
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
    // The file opens where the latest seek asked for goes: one waiting, else one running.
    std::optional<qint64> sought = m_pendingSeekFrame;
    if (!sought && m_request && m_request->kind != Request::Kind::load)
        sought = m_request->frame;
    const qint64 frame = sought.value_or(m_currentFrame);
    m_pendingSeekFrame.reset();
    m_fileLoaded = false;
    m_entryId = -1;
    m_openError.reset();
    setLoaded(false);
    const Rational start = FrameTime::frameStart(frame, m_frameRate.framesPerSecond()).value_or(Rational(0, 1));
    const QByteArray local = QFile::encodeName(QDir::cleanPath(m_path));
    const QByteArray options = "start=" + secondsText(start);
    const char *command[] = {"loadfile", local.constData(), "replace", options.constData(), nullptr};
    if (!sendRequest(Request::Kind::load, frame, command)) {
        setSeeking(false);
        // Without libmpv there is no player to describe the failure.
        failOpen(Mpv::load() ? QString::fromUtf8(Mpv::api().mpv_error_string(MPV_ERROR_COMMAND))
                             : QStringLiteral("libmpv cannot be loaded"));
        return;
    }
    setSeeking(sought.has_value());
}

void VideoPlayerController::attachRenderer()
{
    if (m_rendered)
        loadFile();
}

void VideoPlayerController::detachRenderer()
{
    // Without its view mpv turns the picture off; the next view opens the file again here.
    m_fileLoaded = false;
    setLoaded(false);
}

VideoPlayerController::~VideoPlayerController()
{
    invalidate();
    m_holdPool.waitForDone();
    if (m_mpv) {
        emit aboutToClose();
        Mpv::api().mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        Mpv::api().mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        // The player's threads have ended; the space their frames took stays in the C
        // library's heaps until handed back.
        Platform::returnFreedMemory();
    }
}

std::optional<qint64> VideoPlayerController::frameForTime(double seconds, const FrameRate &rate)
{
    const auto micros = Checked::roundToInt64(seconds * 1e6);
    if (!micros)
        return std::nullopt;
    return FrameTime::frameAt(*micros, rate.framesPerSecond());
}

qint64 VideoPlayerController::clampFrame(qint64 frame) const
{
    const qint64 last = std::max<qint64>(m_totalFrames - 1, 0);
    return std::clamp<qint64>(frame, 0, last);
}

void VideoPlayerController::seekToFrame(qint64 frame)
{
    const qint64 target = clampFrame(frame);
    // The playhead moves on: pictures before where it was are of no use next to it.
    stopHolding();
    m_parkedFrame.reset();
    if (m_rate < 0) {
        // Reverse play goes on backward from the frame sought, not from a held picture (paused,
        // one on show stays until this seek's picture is there).
        dropHeldPicture();
        m_reverseAnchor = target + 1;
        m_reverseClock.restart();
        m_reverseTick.stop();
    }
    if (m_isSeeking || m_request || !m_fileLoaded) {
        // The latest request wins; it is sought when the running seek (or the load) ends.
        m_pendingSeekFrame = target;
        if (m_request)
            setSeeking(true);
        return;
    }
    startSeek(target);
}

bool VideoPlayerController::sendRequest(Request::Kind kind, qint64 frame, const char **command)
{
    if (!m_mpv)
        return false;
    const quint64 id = m_nextRequestId++;
    if (!checked(Mpv::api().mpv_command_async(m_mpv, id, command), "the command", command[0]))
        return false;
    m_request = Request{kind, id, frame};
    // Until playback starts, the picture on screen is the one of the frame asked for.
    m_frameFromSeek = true;
    return true;
}

void VideoPlayerController::startSeek(qint64 frame)
{
    const auto time = FrameTime::frameStart(frame, m_frameRate.framesPerSecond());
    const QByteArray target = time ? secondsText(*time) : QByteArray();
    const char *command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (!time || !sendRequest(Request::Kind::seek, frame, command)) {
        setSeeking(false);
        return;
    }
    setSeeking(true);
}

void VideoPlayerController::finishRequest()
{
    const Request done = *m_request;
    m_request.reset();
    if (done.kind == Request::Kind::load)
        setLoaded(true);
    if (m_pendingSeekFrame) {
        // A seek ends before the next starts; a seek asked for during the load was waiting
        // for it and goes on.
        if (done.kind != Request::Kind::load)
            setSeeking(false);
        const qint64 next = *m_pendingSeekFrame;
        m_pendingSeekFrame.reset();
        startSeek(next);
        return;
    }
    // mpv's exact seek shows the first picture starting at or after the target; where that
    // starts later than the frame's own picture would (a variable-rate file), the picture
    // before it is the one whose interval holds the frame's time.
    if (done.kind != Request::Kind::backStep && m_rate <= 0 && showsLaterPicture(done.frame)) {
        const char *command[] = {"frame-back-step", nullptr};
        if (sendRequest(Request::Kind::backStep, done.frame, command))
            return;
    }
    settleAt(done.frame);
}

void VideoPlayerController::failRequest()
{
    // A seek that could not run still ends the in-flight state; a waiting request goes next.
    // Reverse play stops rather than ask again for a picture the player cannot show.
    m_request.reset();
    setSeeking(false);
    m_parkedFrame.reset();
    dropHeldPicture();
    if (m_rate < 0)
        pause();
    if (m_pendingSeekFrame && m_fileLoaded) {
        const qint64 next = *m_pendingSeekFrame;
        m_pendingSeekFrame.reset();
        startSeek(next);
    }
}

void VideoPlayerController::settleAt(qint64 frame)
{
    if (m_heldShown && m_rate < 0) {
        // The player waits behind the held picture until reverse play gets to its frame; a
        // picture reverse play has passed already stays hidden.
        if (frame < *m_heldShown)
            m_parkedFrame = frame;
        setSeeking(false);
        advanceReverse();
        return;
    }
    dropHeldPicture();
    m_parkedFrame.reset();
    if (m_rate > 0) {
        m_frameFromSeek = false;
    } else if (m_rate < 0) {
        showReverseFrame(frame);
    } else {
        setObservedFrame(frame);
        holdPicturesSoon();
    }
    setSeeking(false);
    advanceReverse();
}

qint64 VideoPlayerController::latestRequestedFrame() const
{
    if (m_pendingSeekFrame)
        return *m_pendingSeekFrame;
    if (m_request)
        return m_request->frame;
    if (m_rate < 0 && m_reverseShown)
        return *m_reverseShown;
    return m_currentFrame;
}

void VideoPlayerController::setObservedFrame(qint64 frame)
{
    if (!m_observing || frame == m_currentFrame)
        return;
    m_currentFrame = frame;
    emit currentFrameChanged(m_currentFrame);
}

bool VideoPlayerController::showsLaterPicture(qint64 frame) const
{
    double shown = 0;
    if (!m_mpv || Mpv::api().mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &shown) < 0)
        return false;
    const auto time = FrameTime::frameStart(frame, m_frameRate.framesPerSecond());
    const auto latest = time ? FrameTime::latestPictureStart(*time, m_frameRate.framesPerSecond()) : std::nullopt;
    const auto shownMicros = Checked::roundToInt64(shown * 1e6);
    if (!latest || !shownMicros)
        return false;
    return FrameTime::isAfter(*shownMicros, *latest);
}

void VideoPlayerController::step(qint64 delta)
{
    pause();
    const auto target = Checked::add(latestRequestedFrame(), delta);
    seekToFrame(target.value_or(delta < 0 ? 0 : m_totalFrames));
}

void VideoPlayerController::setVolume(int percent)
{
    const int volume = std::clamp(percent, 0, 100);
    if (volume == m_volume || !m_mpv || !Media::setPlayerProperty(m_mpv, "volume", QByteArray::number(volume).constData()))
        return;
    m_volume = volume;
    emit volumeChanged(m_volume);
}

void VideoPlayerController::setMuted(bool muted)
{
    if (muted == m_isMuted || !m_mpv || !Media::setPlayerProperty(m_mpv, "mute", muted ? "yes" : "no"))
        return;
    m_isMuted = muted;
    emit isMutedChanged(m_isMuted);
}

void VideoPlayerController::setSeeking(bool seeking)
{
    if (m_isSeeking == seeking)
        return;
    m_isSeeking = seeking;
    emit isSeekingChanged(seeking);
}

void VideoPlayerController::setLoaded(bool loaded)
{
    if (m_isLoaded == loaded)
        return;
    m_isLoaded = loaded;
    emit isLoadedChanged(loaded);
}

void VideoPlayerController::failOpen(const QString &detail)
{
    m_openError = MediaError::unreadable(QFileInfo(m_path).fileName(), detail);
    emit openFailed();
}

void VideoPlayerController::invalidate()
{
    if (m_isInvalidated)
        return;
    m_isInvalidated = true;
    if (m_observing && m_mpv) {
        checked(Mpv::api().mpv_unobserve_property(m_mpv, timeObserverId), "to stop observing", "time-pos");
        m_observing = false;
    }
    m_observerTick.stop();
    pause();
    stopHolding();
    if (m_endAccess) {
        auto endAccess = std::move(m_endAccess);
        m_endAccess = nullptr;
        endAccess();
    }
    emit isInvalidatedChanged(true);
}

void VideoPlayerController::applyTime(double seconds)
{
    if (!m_observing || m_frameFromSeek)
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
        const mpv_event *event = Mpv::api().mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void VideoPlayerController::handleReply(const mpv_event &event)
{
    if (!m_request || event.reply_userdata != m_request->id)
        return;
    if (event.error < 0) {
        checked(event.error, "the command for frame", QByteArray::number(m_request->frame).constData());
        const bool load = m_request->kind == Request::Kind::load;
        failRequest();
        if (load)
            failOpen(QString::fromUtf8(Mpv::api().mpv_error_string(event.error)));
        return;
    }
    m_request->replied = true;
    if (m_request->kind == Request::Kind::load) {
        // The entry tells this file's events from those of the file it replaces.
        const auto *reply = static_cast<const mpv_event_command *>(event.data);
        if (reply && reply->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list *map = reply->result.u.list;
            for (int i = 0; i < map->num; ++i) {
                if (qstrcmp(map->keys[i], "playlist_entry_id") == 0 && map->values[i].format == MPV_FORMAT_INT64)
                    m_entryId = map->values[i].u.int64;
            }
        }
    }
}

void VideoPlayerController::handleEndFile(const mpv_event &event)
{
    const auto *end = static_cast<const mpv_event_end_file *>(event.data);
    if (!end || end->playlist_entry_id != m_entryId)
        return; // a file this controller has replaced
    // A seek in flight ends with the file; a request waiting stays for the next load.
    m_fileLoaded = false;
    setLoaded(false);
    if (m_request) {
        m_request.reset();
        setSeeking(false);
    }
    if (end->reason == MPV_END_FILE_REASON_ERROR)
        failOpen(QString::fromUtf8(Mpv::api().mpv_error_string(end->error)));
}

void VideoPlayerController::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
        handleReply(event);
        break;
    case MPV_EVENT_START_FILE:
        if (const auto *start = static_cast<const mpv_event_start_file *>(event.data))
            m_startedEntryId = start->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (m_startedEntryId != m_entryId)
            break;
        m_fileLoaded = true;
        if (m_request && m_request->kind == Request::Kind::load)
            m_request->fileLoaded = true;
        break;
    case MPV_EVENT_END_FILE:
        handleEndFile(event);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // Only the restart that follows this request's reply is its own: one before it ends an
        // earlier seek, the load, or a change of playback direction.
        if (m_request && m_request->replied
            && (m_request->kind != Request::Kind::load || m_request->fileLoaded))
            finishRequest();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == timeObserverId && property->format == MPV_FORMAT_DOUBLE) {
            const double seconds = *static_cast<const double *>(property->data);
            m_latestTime = seconds;
            if (m_rate == 0.0f) {
                applyTime(seconds);
                holdPicturesSoon();
            } else if (m_rate > 0 && !m_observerTick.isActive()) {
                // While playing, the frame follows about ten times a second.
                m_observerTick.start();
            }
        } else if (event.reply_userdata == pauseObserverId && property->format == MPV_FORMAT_FLAG) {
            // The player pauses by itself on the last frame (in reverse it stays paused).
            if (*static_cast<const int *>(property->data) != 0 && m_rate > 0) {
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
