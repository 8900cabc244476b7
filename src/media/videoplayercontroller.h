#pragma once

#include "review/framerate.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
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
/// frame, frame-exact seeks that never pile up, shuttle speeds and a one-time shutdown.
/// Lives on the GUI thread; mpv's callbacks only post to it.
class VideoPlayerController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 currentFrame READ currentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY isSeekingChanged)
    Q_PROPERTY(bool isInvalidated READ isInvalidated NOTIFY isInvalidatedChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    /// Opens the local file `path` (an absolute path; nothing else is opened), paused at frame 0 —
    /// at once without a picture, else when its first view is ready to draw.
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
    /// The playback rate: 0 paused, negative in reverse.
    [[nodiscard]] float rate() const { return m_rate; }
    /// The mpv handle the view renders from; null once the controller is gone.
    [[nodiscard]] mpv_handle *handle() const { return m_mpv; }

    /// Moves exactly to the start of the frame (clamped to the video); while a seek runs, only the
    /// latest request is kept and sought when it ends. currentFrame follows through the observer.
    void seekToFrame(qint64 frame);
    /// Pauses, then moves by `delta` frames from the current frame, within the video.
    void step(qint64 delta);
    void play();
    void pause();
    void togglePlayback();
    /// 1, 2, 4, 8, 1, … forward; from any other rate, 1.
    void shuttleForward();
    /// −1, −2, −4, −8, −1, … in reverse; from any other rate, −1.
    void shuttleReverse();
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
    /// Emitted just before the player goes away: views free what they render with.
    void aboutToClose();

private:
    void loadFile();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void startSeek(qint64 frame);
    void completeSeek();
    void applyTime(double seconds);
    void setRate(float rate);
    void setSeeking(bool seeking);
    [[nodiscard]] qint64 clampFrame(qint64 frame) const;

    QString m_path;
    FrameRate m_frameRate;
    qint64 m_totalFrames = 0;
    std::function<void()> m_endAccess;
    mpv_handle *m_mpv = nullptr;

    qint64 m_currentFrame = 0;
    bool m_rendered = false;
    bool m_loaded = false;
    bool m_isSeeking = false;
    std::optional<qint64> m_pendingSeekFrame;
    bool m_isInvalidated = false;
    bool m_observing = false;
    float m_rate = 0.0f;
    std::optional<double> m_latestTime;
    QTimer m_observerTick;
};
