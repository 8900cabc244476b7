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
    m_spokenFrame = frame;
    m_speaking.start();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, frame);
        QAccessible::updateAccessibility(&changed);
    }
    emit spokenFrameChanged(frame);
}

namespace {

class ReadoutAccessible final : public QAccessibleWidget,
                                public QAccessibleValueInterface,
                                public Views::ReadOnlyAccessibleText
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
                .arg(QString::number(readout()->spokenFrame()), QString::number(readout()->totalFrames()));
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return readout()->spokenFrame(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return readout()->totalFrames(); }
    QVariant minimumValue() const override { return qint64(0); }
    QVariant minimumStepSize() const override { return qint64(1); }

protected:
    QString shownText() const override { return timecodeString(readout()->spokenFrame(), readout()->rate()); }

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
