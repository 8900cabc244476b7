#pragma once

#include "media/mediaerror.h"
#include "media/stillrenderer.h"
#include "review/framerate.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;

/// How the player shows its picture and plays its sound.
struct PlayerOutputs {
    enum class Video { rendered, none };
    enum class Audio { system, none };
    /// `rendered` draws through a PlayerView; `none` decodes without drawing (tests, previews).
    Video video = Video::rendered;
    Audio audio = Audio::system;
};

/// Owns the one player of the loaded video and addresses it in frames: an observed current
/// frame, frame-exact seeks that never pile up, shuttle speeds, volume and a one-time shutdown.
/// Reverse play steps back through exact seeks, where the player's own reverse mode decodes
/// whole groups of pictures before showing any. A seek still decodes from the key frame before
/// its target, so the pictures of the few frames before a paused playhead are decoded ahead in
/// the background and shown in place of the player's own while its seek catches up.
/// Lives on the GUI thread; mpv's callbacks only post to it. Every property and command it
/// sends is checked: a refused one is logged and leaves the controller's state as it was.
class VideoPlayerController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 currentFrame READ currentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY isSeekingChanged)
    Q_PROPERTY(bool isInvalidated READ isInvalidated NOTIFY isInvalidatedChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(int volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)

public:
    /// Opens the local file `path` (an absolute path to a real audio or video container; nothing
    /// else is opened), paused at frame 0 — at once without a picture, else when its first view
    /// is ready to draw.
    /// `endAccess`, when given, ends the access the creator started to the file; it runs once,
    /// on invalidation.
    VideoPlayerController(const QString &path, FrameRate frameRate, qint64 totalFrames,
                          std::function<void()> endAccess = {}, PlayerOutputs outputs = {},
                          QObject *parent = nullptr);
    ~VideoPlayerController() override;

    VideoPlayerController(const VideoPlayerController &) = delete;
    VideoPlayerController &operator=(const VideoPlayerController &) = delete;

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const FrameRate &frameRate() const { return m_frameRate; }
    [[nodiscard]] qint64 totalFrames() const { return m_totalFrames; }
    [[nodiscard]] qint64 currentFrame() const { return m_currentFrame; }
    [[nodiscard]] bool isSeeking() const { return m_isSeeking; }
    [[nodiscard]] std::optional<qint64> pendingSeekFrame() const { return m_pendingSeekFrame; }
    [[nodiscard]] bool isInvalidated() const { return m_isInvalidated; }
    [[nodiscard]] bool isPlaying() const { return m_rate != 0.0f; }
    /// The file is open and the picture of the frame it was opened at has been decoded.
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }
    /// Why the file could not be opened (unreadable), once that is known.
    [[nodiscard]] const std::optional<MediaError> &openError() const { return m_openError; }
    /// The sound volume in percent, 0 to 100.
    [[nodiscard]] int volume() const { return m_volume; }
    [[nodiscard]] bool isMuted() const { return m_isMuted; }
    /// The playback rate: 0 paused, negative in reverse.
    [[nodiscard]] float rate() const { return m_rate; }
    /// The picture shown in place of the player's own while reverse play is ahead of the
    /// player's seeks: the exact picture of heldPictureFrame(), upright; null while the player's
    /// own picture is on show.
    [[nodiscard]] QImage heldPicture() const;
    [[nodiscard]] std::optional<qint64> heldPictureFrame() const { return m_heldShown; }
    /// The frames whose pictures are decoded ahead, in ascending order.
    [[nodiscard]] QList<qint64> heldFrames() const { return m_held.keys(); }
    /// The mpv handle the view renders from; null once the controller is gone.
    [[nodiscard]] mpv_handle *handle() const { return m_mpv; }

    /// Shows the frame (clamped to the video): the picture whose presentation interval holds the
    /// frame's exact time, taking a picture stamped up to the still renderer's margin after it
    /// as starting there. While a seek or the load runs, only the latest request is kept and
    /// sought when it ends. The seek ends when the picture is decoded; when paused, currentFrame
    /// then reads the frame.
    void seekToFrame(qint64 frame);
    /// Pauses, then moves by `delta` frames, within the video, from the latest frame asked for:
    /// the one a running or waiting seek goes to, else the current frame. Steps made while a
    /// seek runs thus add up.
    void step(qint64 delta);
    void play();
    void pause();
    void togglePlayback();
    /// 1, 2, 4, 8, 1, … forward; from any other rate, 1.
    void shuttleForward();
    /// −1, −2, −4, −8, −1, … in reverse; from any other rate, −1. In reverse the picture moves to
    /// where playing backward at the rate has got to, one exact seek at a time, and stops on
    /// frame 0.
    void shuttleReverse();
    /// Sets the volume, clamped to 0–100 percent.
    void setVolume(int percent);
    void setMuted(bool muted);
    /// Stops observing, pauses and ends the file access; only the first call does anything.
    void invalidate();

    /// A view is ready to draw this player (it opens or reopens the file at the current frame),
    /// or is about to stop drawing it.
    void attachRenderer();
    void detachRenderer();

    /// The frame under a playback time in seconds: the time times the rate, rounded down, computed
    /// on whole microseconds so that a frame's start time always reads as that frame even when the
    /// container rounded it (a tolerance of up to 1 ms, never more than a quarter frame).
    [[nodiscard]] static std::optional<qint64> frameForTime(double seconds, const FrameRate &rate);

signals:
    void currentFrameChanged(qint64 frame);
    void isSeekingChanged(bool seeking);
    void isInvalidatedChanged(bool invalidated);
    void isPlayingChanged(bool playing);
    void isLoadedChanged(bool loaded);
    void volumeChanged(int percent);
    void isMutedChanged(bool muted);
    /// The file could not be opened; openError() tells why.
    void openFailed();
    /// A held picture came on show in place of the player's own, or went.
    void heldPictureChanged();
    /// Pictures decoded ahead arrived.
    void heldFramesChanged();
    /// Emitted just before the player goes away: views free what they render with.
    void aboutToClose();

private:
    /// What an asynchronous command in flight is for. Its reply carries its own id; mpv's
    /// playback restart that follows the reply (for a load, the one after the file is loaded)
    /// is the one that belongs to it.
    struct Request {
        enum class Kind { load, seek, backStep };
        Kind kind = Kind::seek;
        quint64 id = 0;
        qint64 frame = 0;
        bool replied = false;
        bool fileLoaded = false;
    };

    void loadFile();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleReply(const mpv_event &event);
    void handleEndFile(const mpv_event &event);
    bool sendRequest(Request::Kind kind, qint64 frame, const char **command);
    void startSeek(qint64 frame);
    void finishRequest();
    void failRequest();
    void settleAt(qint64 frame);
    [[nodiscard]] qint64 latestRequestedFrame() const;
    void setObservedFrame(qint64 frame);
    [[nodiscard]] double reverseFramesPerSecond() const;
    [[nodiscard]] qint64 reverseTarget() const;
    /// Seeks to where reverse play has got to, once the picture before is shown, or waits until
    /// it gets to the next frame; stops on frame 0.
    void advanceReverse();
    [[nodiscard]] bool showsLaterPicture(qint64 frame) const;
    /// Reverse play has got to the frame: it reads as the current frame at once, then at most
    /// ten times a second.
    void showReverseFrame(qint64 frame);
    void showHeldPicture(qint64 frame);
    void dropHeldPicture();
    /// While held pictures show, the player seeks to the first frame below them without one.
    void seekBelowHeldPictures(qint64 frame);
    void holdPicturesSoon();
    void holdPictures();
    void stopHolding();
    void takeHeldPictures();
    void applyTime(double seconds);
    void setRate(float rate);
    void setSeeking(bool seeking);
    void setLoaded(bool loaded);
    void failOpen(const QString &detail);
    [[nodiscard]] qint64 clampFrame(qint64 frame) const;

    QString m_path;
    FrameRate m_frameRate;
    qint64 m_totalFrames = 0;
    std::function<void()> m_endAccess;
    mpv_handle *m_mpv = nullptr;

    qint64 m_currentFrame = 0;
    bool m_rendered = false;
    /// mpv has loaded the file: it takes seeks.
    bool m_fileLoaded = false;
    bool m_isLoaded = false;
    std::optional<MediaError> m_openError;
    bool m_isSeeking = false;
    std::optional<qint64> m_pendingSeekFrame;
    std::optional<Request> m_request;
    quint64 m_nextRequestId = 16; // the ids below are the property observers'
    /// mpv's playlist entry of the file this controller loaded last, and of the file mpv is on.
    qint64 m_entryId = -1;
    qint64 m_startedEntryId = -1;
    /// The shown picture came from a seek, so the sought frame is the current one, not the
    /// picture's start time; playback hands the frame back to the time observer.
    bool m_frameFromSeek = false;
    bool m_isInvalidated = false;
    bool m_observing = false;
    float m_rate = 0.0f;
    /// Reverse play: the frame it went back from (its first picture is the one before), when
    /// it did, and the frame of the latest picture it showed.
    qint64 m_reverseAnchor = 0;
    QElapsedTimer m_reverseClock;
    QTimer m_reverseTick;
    std::optional<qint64> m_reverseShown;
    /// Pictures decoded ahead, by frame; the one on show in place of the player's; the frame
    /// the player stands on behind it, its picture hidden.
    Media::Pictures m_held;
    std::optional<qint64> m_heldShown;
    std::optional<qint64> m_parkedFrame;
    QTimer m_holdDelay;
    /// The frame the running decode holds the pictures before; -1 when none runs.
    qint64 m_holdingBefore = -1;
    std::shared_ptr<std::atomic_bool> m_holdCancel;
    QFutureWatcher<Media::Pictures> m_holdWatcher;
    /// After the watcher: its teardown waits for a decode still running before the watcher goes.
    QThreadPool m_holdPool;
    int m_volume = 100;
    bool m_isMuted = false;
    std::optional<double> m_latestTime;
    QTimer m_observerTick;
};
