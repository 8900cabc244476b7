#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QAccessibleInterface;
class VideoPlayerController;

namespace Window {

/// The player's current frame as a timecode: held within 0 … totalFrames, in the accent colour
/// while a shown comment sits on that frame, with the frame number as its tooltip. Assistive
/// technology reads the timecode shown; it is told of a change at most four times a second: a
/// playing video must not flood it with one change per picture.
class PlayheadReadout final : public QLabel
{
    Q_OBJECT

public:
    PlayheadReadout(VideoPlayerController &controller, const FrameRate &rate, qint64 totalFrames,
                    QWidget *parent = nullptr);

    /// The comments whose frames highlight the readout.
    void setComments(const QList<ReviewComment> &comments);
    /// The frame shown: the player's, held within 0 … totalFrames.
    [[nodiscard]] qint64 shownFrame() const;
    /// A shown comment sits on the shown frame.
    [[nodiscard]] bool isOnComment() const { return m_onComment; }
    /// The frame assistive technology reads: the shown frame, at most `spokenIntervalMs` late.
    [[nodiscard]] qint64 spokenFrame() const { return m_spokenFrame; }
    [[nodiscard]] qint64 totalFrames() const { return m_totalFrames; }
    [[nodiscard]] const FrameRate &rate() const { return m_rate; }

    static constexpr int spokenIntervalMs = 250;

signals:
    /// What assistive technology reads moved to another frame.
    void spokenFrameChanged(qint64 frame);

private:
    void refresh();
    void speak();

    QPointer<VideoPlayerController> m_controller;
    FrameRate m_rate;
    qint64 m_totalFrames = 0;
    QSet<qint64> m_commentFrames;
    bool m_onComment = false;
    qint64 m_spokenFrame = 0;
    /// Runs for spokenIntervalMs after each change told to assistive technology.
    QTimer m_speaking;
    bool m_speakWhenDone = false;
};

/// The readout to assistive technology: named "Playhead position", its value and text the
/// timecode shown, its description "Frame N of M".
[[nodiscard]] QAccessibleInterface *playheadReadoutAccessible(const QString &className, QObject *object);

} // namespace Window
