/*
 * Draws and runs a video player's control bar. A press or drag on a TrackSlider goes through
 * request, which moves the knob and emits valueRequested; PlayerControls hands that to the
 * controller as a frame or a volume percentage. The way back runs through the controller's signals
 * into showFrame, showPlaying and showSound, which set the sliders without emitting, so no loop
 * arises. setController swaps the signal connections and refreshes the whole bar, and it accepts
 * null. Assistive technology reaches the sliders through a separate accessible interface.
 */
#include "views/playercontrols.h"

#include "media/videoplayercontroller.h"
#include "review/checkedmath.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {

const QColor barColor(24, 24, 24, 190);
const QColor glyphColor(245, 245, 245);
const QColor trackColor(255, 255, 255, 80);
constexpr int glyphSize = 16;

enum class Glyph { play, pause, sound, muted };

/// A white glyph drawn at twice its size, so it stays sharp on high-density screens.
QIcon glyphIcon(Glyph glyph)
{
    QPixmap pixmap(glyphSize * 2, glyphSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lets the shapes below use coordinates from 0 to 16 on a pixmap of 32 pixels.
    painter.scale(2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyphColor);
    switch (glyph) {
    case Glyph::play:
        painter.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
        break;
    case Glyph::pause:
        painter.drawRect(QRectF(3.5, 2.5, 3, 11));
        painter.drawRect(QRectF(9.5, 2.5, 3, 11));
        break;
    case Glyph::sound:
    case Glyph::muted: {
        painter.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(4, 6), QPointF(8, 2.5), QPointF(8, 13.5),
                                       QPointF(4, 10), QPointF(1, 10)}));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(glyphColor, 1.4, Qt::SolidLine, Qt::RoundCap));
        if (glyph == Glyph::sound) {
            // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: from -50
            // over a span of 100 degrees, so the wave opens evenly to the right.
            painter.drawArc(QRectF(6, 5, 6, 6), -50 * 16, 100 * 16);
            painter.drawArc(QRectF(5, 2.5, 10, 11), -50 * 16, 100 * 16);
        } else {
            painter.drawLine(QPointF(10.5, 5.5), QPointF(15, 10.5));
            painter.drawLine(QPointF(15, 5.5), QPointF(10.5, 10.5));
        }
        break;
    }
    }
    painter.end();
    // Makes the 32 pixels count as 16 logical ones. Set before painting, it would scale the
    // drawing a second time.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

QToolButton *glyphButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(glyphSize, glyphSize));
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

/// Whole seconds as m:ss, or h:mm:ss from an hour on.
QString clockText(qint64 seconds)
{
    // 3725 seconds become 1:02:05, and 65 seconds become 1:05.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

/// The seconds `frames` frames last at the rate, rounded down or up. None for a rate without
/// a length or a product that does not fit.
std::optional<qint64> secondsOf(qint64 frames, const Rational &framesPerSecond, bool roundUp)
{
    // Refusing a numerator of 0 also keeps the division below from dividing by zero.
    if (framesPerSecond.numerator() <= 0 || frames < 0)
        return std::nullopt;
    // Seconds are frames times denominator over numerator. 100 frames at 30000/1001 give 100100 /
    // 30000, which is 3 rounded down and 4 rounded up.
    const auto scaled = Checked::mul(frames, framesPerSecond.denominator());
    if (!scaled)
        return std::nullopt;
    const qint64 whole = *scaled / framesPerSecond.numerator();
    return roundUp && *scaled % framesPerSecond.numerator() != 0 ? whole + 1 : whole;
}

} // namespace

TrackSlider::TrackSlider(QWidget *parent) : QWidget(parent)
{
    setMinimumWidth(24);
    setFixedHeight(20);
    setCursor(Qt::PointingHandCursor);
}

void TrackSlider::setMaximum(qint64 maximum)
{
    // A video without frames asks for a maximum of -1. Raising it to 0 leaves at least one cell,
    // so the divisions by maximum + 1 stay valid.
    m_maximum = std::max<qint64>(maximum, 0);
    m_value = std::min(m_value, m_maximum);
    update();
}

void TrackSlider::setValue(qint64 value)
{
    // Otherwise the position reported during playback would pull the knob away from the pointer.
    if (m_dragging)
        return;
    m_value = std::clamp<qint64>(value, 0, m_maximum);
    update();
}

qint64 TrackSlider::valueAt(int x) const
{
    if (width() <= 0)
        return 0;
    // With a maximum of 99 and a width of 200 a cell is 2 pixels wide, so x = 51 gives 25. A drag
    // can leave the widget: x = 200 gives 100, which the clamp brings back to 99.
    const qint64 cell = static_cast<qint64>(static_cast<double>(x) / width() * static_cast<double>(m_maximum + 1));
    return std::clamp<qint64>(cell, 0, m_maximum);
}

QSize TrackSlider::sizeHint() const
{
    return QSize(120, 20);
}

void TrackSlider::request(int x)
{
    // The knob follows the pointer at once, without waiting for the receiver to report the new
    // value.
    m_value = valueAt(x);
    update();
    emit valueRequested(m_value);
}

void TrackSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    request(event->position().toPoint().x());
}

void TrackSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        request(event->position().toPoint().x());
    QWidget::mouseMoveEvent(event); // the view sees the pointer move
}

void TrackSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        // The last request is made while m_dragging is still set, so a value reported back during
        // the emit can't move the knob.
        request(event->position().toPoint().x());
        m_dragging = false;
    }
}

void TrackSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal middle = height() / 2.0;
    const QRectF track(0, middle - 2, width(), 4);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, 2, 2);
    // The knob sits in the middle of its value's cell.
    const qreal cell = static_cast<qreal>(width()) / static_cast<qreal>(m_maximum + 1);
    // The reverse of valueAt: value 25 of a maximum of 99, on a width of 200, puts the knob at
    // 25.5 * 2 = 51.
    const qreal knob = (static_cast<qreal>(m_value) + 0.5) * cell;
    painter.setBrush(glyphColor);
    painter.drawRoundedRect(QRectF(0, middle - 2, knob, 4), 2, 2);
    // Keeps the whole circle of radius 5 inside the widget at both ends. std::clamp needs a low
    // bound no higher than the high one, which the minimum width of 24 provides.
    painter.drawEllipse(QPointF(std::clamp<qreal>(knob, 5, width() - 5.0), middle), 5, 5);
}

namespace {

// Stores no value of its own: it reads the TrackSlider at each query, so it can't fall out of step
// with the knob.
class TrackSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TrackSliderAccessible(TrackSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class doesn't know of the second interface, so it is answered here. The cast
        // must name that base, because its address within the object differs and a void pointer
        // can't be adjusted later.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return QString::number(slider()->value());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        // Takes the same path as a pointer request, so the player reacts. The knob itself moves
        // only once the new value comes back through setValue.
        emit slider()->valueRequested(std::clamp<qint64>(value.toLongLong(), 0, slider()->maximum()));
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return qint64(0); }
    QVariant minimumStepSize() const override { return qint64(1); }

private:
    TrackSlider *slider() const { return static_cast<TrackSlider *>(widget()); }
};

} // namespace

// Fits Qt's accessibility factory signature; returning null leaves other classes to other
// factories.
QAccessibleInterface *trackSliderAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TrackSlider") && object && object->isWidgetType())
        return new TrackSliderAccessible(static_cast<TrackSlider *>(object));
    return nullptr;
}

PlayerControls::PlayerControls(QWidget *parent)
    : QWidget(parent),
      m_playPause(glyphButton(QStringLiteral("playPause"), this)),
      m_scrubber(new TrackSlider(this)),
      m_elapsed(new QLabel(this)),
      m_remaining(new QLabel(this)),
      m_mute(glyphButton(QStringLiteral("mute"), this)),
      m_volume(new TrackSlider(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Moves arrive without a pressed button, which PlayerView's event filter needs to notice the
    // pointer over the bar.
    setMouseTracking(true);
    m_scrubber->setObjectName(QStringLiteral("scrubber"));
    m_scrubber->setAccessibleName(tr("Playback position"));
    m_volume->setObjectName(QStringLiteral("volume"));
    m_volume->setAccessibleName(tr("Volume"));
    m_volume->setMaximum(100);
    m_volume->setFixedWidth(64);
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_remaining->setObjectName(QStringLiteral("remaining"));
    for (QLabel *label : {m_elapsed, m_remaining}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, glyphColor);
        label->setPalette(palette);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
        // Room for the longest text under an hour keeps the scrubber from twitching.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-00:00")));
    }
    m_elapsed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 10, 4);
    layout->setSpacing(6);
    layout->addWidget(m_playPause);
    layout->addWidget(m_elapsed);
    layout->addWidget(m_scrubber, 1);
    layout->addWidget(m_remaining);
    layout->addWidget(m_mute);
    layout->addWidget(m_volume);

    connect(m_playPause, &QToolButton::clicked, this, [this] {
        // The QPointer turns null when the controller is destroyed, so a late click does nothing;
        // the other handlers rely on this too.
        if (m_controller)
            m_controller->togglePlayback();
    });
    connect(m_scrubber, &TrackSlider::valueRequested, this, [this](qint64 frame) {
        if (m_controller)
            m_controller->seekToFrame(frame);
    });
    connect(m_mute, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->setMuted(!m_controller->isMuted());
    });
    connect(m_volume, &TrackSlider::valueRequested, this, [this](qint64 percent) {
        if (m_controller)
            m_controller->setVolume(static_cast<int>(percent));
    });
    // Starts the bar disabled, with both times at zero and the volume knob at 100.
    setController(nullptr);
}

void PlayerControls::setController(VideoPlayerController *controller)
{
    // The previous controller may live on, and its signals would otherwise keep changing a bar
    // that now shows another player.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_controller = controller;
    setEnabled(controller != nullptr);
    // Frames count from 0, so 250 frames end at 249. This has to precede showFrame, because
    // setValue clamps to the maximum.
    m_scrubber->setMaximum(controller ? controller->totalFrames() - 1 : 0);
    if (controller) {
        m_connections = {
            connect(controller, &VideoPlayerController::currentFrameChanged, this, &PlayerControls::showFrame),
            connect(controller, &VideoPlayerController::isPlayingChanged, this, &PlayerControls::showPlaying),
            connect(controller, &VideoPlayerController::volumeChanged, this, &PlayerControls::showSound),
            connect(controller, &VideoPlayerController::isMutedChanged, this, &PlayerControls::showSound),
        };
    }
    // The connections report only changes, so the present state is fetched here by hand.
    showFrame(controller ? controller->currentFrame() : 0);
    showPlaying(controller && controller->isPlaying());
    showSound();
}

void PlayerControls::showFrame(qint64 frame)
{
    m_scrubber->setValue(frame);
    if (!m_controller) {
        m_elapsed->setText(clockText(0));
        m_remaining->setText(u'-' + clockText(0));
        return;
    }
    // Elapsed rounds down and remaining up, so the two add up to the length.
    const Rational &rate = m_controller->frameRate().framesPerSecond();
    // With 250 frames at 25 per second, frame 60 leaves 190: 2.4 seconds elapsed show as 2 and 7.6
    // remaining as 8, together 10. A frame beyond the end leaves 0.
    const qint64 left = std::max<qint64>(m_controller->totalFrames() - frame, 0);
    m_elapsed->setText(clockText(secondsOf(frame, rate, false).value_or(0)));
    m_remaining->setText(u'-' + clockText(secondsOf(left, rate, true).value_or(0)));
}

void PlayerControls::showPlaying(bool playing)
{
    // The icon stands for what a click will do, so it is the pause sign during playback.
    m_playPause->setIcon(glyphIcon(playing ? Glyph::pause : Glyph::play));
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
    // The button has no text, so the tooltip's wording also serves as its spoken name.
    m_playPause->setAccessibleName(m_playPause->toolTip());
}

void PlayerControls::showSound()
{
    const bool muted = m_controller && m_controller->isMuted();
    // Unlike play and pause, this icon shows the present state, while the tooltip names what a
    // click will do.
    m_mute->setIcon(glyphIcon(muted ? Glyph::muted : Glyph::sound));
    m_mute->setToolTip(muted ? tr("Unmute") : tr("Mute"));
    m_mute->setAccessibleName(m_mute->toolTip());
    // Ignored during a drag of the volume knob, so the echo of each volume change doesn't disturb
    // it.
    m_volume->setValue(m_controller ? m_controller->volume() : 100);
}

void PlayerControls::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(barColor);
    // Only the rounded shape is filled; the corners outside it stay transparent.
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}
