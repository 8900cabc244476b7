#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QLabel>
#include <QPointer>
#include <QSet>

class VideoPlayerController;

namespace Window {

/// The player's current frame as a timecode: held within 0 … totalFrames, in the accent colour
/// while a shown comment sits on that frame, with the frame number as its tooltip.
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

private:
    void refresh();

    QPointer<VideoPlayerController> m_controller;
    FrameRate m_rate;
    qint64 m_totalFrames = 0;
    QSet<qint64> m_commentFrames;
    bool m_onComment = false;
};

} // namespace Window
