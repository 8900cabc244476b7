#include "window/playheadreadout.h"

#include "media/videoplayercontroller.h"
#include "review/timecode.h"
#include "views/accessiblefactories.h"
#include "views/viewstyle.h"

#include <QAccessibleWidget>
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
    m_speaking.setSingleShot(true);
    m_speaking.setInterval(spokenIntervalMs);
    connect(&m_speaking, &QTimer::timeout, this, [this] {
        if (m_speakWhenDone)
            speak();
    });
    connect(&controller, &VideoPlayerController::currentFrameChanged, this, [this] { refresh(); });
    m_spokenFrame = shownFrame();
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
    speak();
    const bool onComment = m_commentFrames.contains(frame);
    if (onComment == m_onComment && testAttribute(Qt::WA_SetPalette))
        return;
    m_onComment = onComment;
    QPalette colours = QApplication::palette(this);
    colours.setColor(QPalette::WindowText, onComment ? Views::accentColor(colours)
                                                     : Views::shadeColor(colours, Views::Shade::primary));
    setPalette(colours);
}

void PlayheadReadout::speak()
{
    // The first change after a quiet spell goes out at once (a step, a seek); those that follow
    // within the interval wait for its end and go out as one.
    if (m_speaking.isActive()) {
        m_speakWhenDone = true;
        return;
    }
    m_speakWhenDone = false;
    const qint64 frame = shownFrame();
    if (frame == m_spokenFrame)
        return;
    const QString spokenBefore = timecodeString(m_spokenFrame, m_rate);
    m_spokenFrame = frame;
    m_speaking.start();
    if (QAccessible::isActive()) {
        // The readout is read as its text; the change is told as a text change.
        QAccessibleTextUpdateEvent changed(this, 0, spokenBefore, timecodeString(frame, m_rate));
        QAccessible::updateAccessibility(&changed);
    }
    emit spokenFrameChanged(frame);
}

namespace {

class ReadoutAccessible final : public QAccessibleWidget, public Views::ReadOnlyAccessibleText
{
public:
    explicit ReadoutAccessible(PlayheadReadout *readout) : QAccessibleWidget(readout, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Value:
            return shownText();
        case QAccessible::Description:
            return PlayheadReadout::tr("Frame %1 of %2")
                .arg(QString::number(readout()->shownFrame()), QString::number(readout()->totalFrames()));
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    // No numeric value: a screen reader would read the frame number, not the time shown.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ValueInterface)
            return nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

protected:
    // What the readout shows, read when asked; only the change events are spaced out.
    QString shownText() const override { return readout()->text(); }

private:
    PlayheadReadout *readout() const { return static_cast<PlayheadReadout *>(widget()); }
};

} // namespace

QAccessibleInterface *playheadReadoutAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Window::PlayheadReadout") && object && object->isWidgetType())
        return new ReadoutAccessible(static_cast<PlayheadReadout *>(object));
    return nullptr;
}

} // namespace Window
