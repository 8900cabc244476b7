#include "window/playheadreadout.h"

#include "media/videoplayercontroller.h"
#include "review/timecode.h"
#include "views/viewstyle.h"

#include <QApplication>

#include <algorithm>

namespace Window {

PlayheadReadout::PlayheadReadout(VideoPlayerController &controller, const FrameRate &rate, qint64 totalFrames,
                                 QWidget *parent)
    : QLabel(parent), m_controller(&controller), m_rate(rate), m_totalFrames(totalFrames)
{
    setObjectName(QStringLiteral("playheadReadout"));
    setFont(Views::monospacedFont(Views::TextStyle::callout, font()));
    setAccessibleName(tr("Playhead position"));
    connect(&controller, &VideoPlayerController::currentFrameChanged, this, [this] { refresh(); });
    refresh();
}

void PlayheadReadout::setComments(const QList<ReviewComment> &comments)
{
    QSet<qint64> frames;
    frames.reserve(comments.size());
    for (const ReviewComment &comment : comments)
        frames.insert(comment.frame);
    m_commentFrames = std::move(frames);
    refresh();
}

qint64 PlayheadReadout::shownFrame() const
{
    const qint64 frame = m_controller ? m_controller->currentFrame() : 0;
    // The upper bound is totalFrames itself: the end of the video.
    return std::max(qint64(0), std::min(frame, m_totalFrames));
}

void PlayheadReadout::refresh()
{
    const qint64 frame = shownFrame();
    setText(timecodeString(frame, m_rate));
    setToolTip(tr("Frame %1 of %2").arg(QString::number(frame), QString::number(m_totalFrames)));
    const bool onComment = m_commentFrames.contains(frame);
    if (onComment == m_onComment && testAttribute(Qt::WA_SetPalette))
        return;
    m_onComment = onComment;
    QPalette colours = QApplication::palette(this);
    colours.setColor(QPalette::WindowText, onComment ? Views::accentColor(colours)
                                                     : Views::shadeColor(colours, Views::Shade::primary));
    setPalette(colours);
}

} // namespace Window
