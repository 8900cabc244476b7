#include "app/dropzone.h"

#include "views/viewstyle.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// A pen whose dash lengths are given in pixels: Qt counts them in pen widths.
QPen dashedPen(const QColor &colour, qreal width, qreal on, qreal off)
{
    QPen pen(colour, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({on / width, off / width});
    pen.setDashOffset(0);
    return pen;
}

/// A rounded rectangle stroked inside its edge.
void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QPen &pen)
{
    const qreal half = pen.widthF() / 2;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
}

QColor withAlpha(QColor colour, qreal opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

/// A wrapping text that asks for the width of its one line, so that it wraps only where a
/// line does not fit (a plain wrapping label asks for a squarer shape and breaks early).
class OneLineFirstLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    [[nodiscard]] QSize sizeHint() const override
    {
        const int line = fontMetrics().horizontalAdvance(text()) + 1;
        return {line, heightForWidth(line)};
    }
};

} // namespace

DropZone::DropZone(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("dropZone"));
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Drop your video or review here, or click to choose a file"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto *symbol = new DropZoneSymbol(this);
    symbol->setObjectName(QStringLiteral("dropZoneSymbol"));
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *text = m_text = new OneLineFirstLabel(tr("Drop your video or review here"), this);
    text->setObjectName(QStringLiteral("dropZoneText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont font = text->font();
    font.setPixelSize(22);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Views::shadeColor(palette, Views::Shade::secondary));
    text->setPalette(palette);
    // Inside a button a label would take the button's text colour.
    text->setForegroundRole(QPalette::WindowText);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown by finishShowing.
    text->hide();
    layout->addWidget(text);
}

void DropZone::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // The text and the hand come on the turn after the window shows: measuring the text in a
    // font size of its own (loaded for it alone) and reading the cursor theme held the window
    // back from the screen. The window is first painted when the server answers that it is
    // mapped, after that turn, with the text in place; the column is as tall either way.
    if (m_text->isHidden())
        QTimer::singleShot(0, this, &DropZone::finishShowing);
}

void DropZone::finishShowing()
{
    if (!m_text->isHidden())
        return;
    m_text->show();
    setCursor(Qt::PointingHandCursor);
}

DropZoneSymbol::DropZoneSymbol(QWidget *parent) : QWidget(parent)
{
    setFixedSize(120, 120);
}

void DropZoneSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = Views::shadeColor(palette(), Views::Shade::secondary);
    strokeInside(painter, rect(), 22, dashedPen(withAlpha(secondary, 0.35), 2.5, 8, 6));

    // A stack of film frames, drawn light, at the size of a 46-pixel symbol.
    const QColor ink = withAlpha(secondary, 0.7);
    const QRectF frame(QPointF(0, 0), QSizeF(40, 30));
    QPen pen(ink, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = QRectF(rect()).center();
    const QRectF front = frame.translated(centre - frame.center() + QPointF(-3, 4));
    painter.drawRoundedRect(front, 4, 4);
    QPainterPath behind;
    behind.moveTo(front.left() + 6, front.top() - 4);
    behind.lineTo(front.right() + 2, front.top() - 4);
    behind.lineTo(front.right() + 2, front.bottom() - 8);
    behind.moveTo(front.left() + 12, front.top() - 8);
    behind.lineTo(front.right() + 6, front.top() - 8);
    behind.lineTo(front.right() + 6, front.bottom() - 14);
    painter.drawPath(behind);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (int hole = 0; hole < 4; ++hole) {
        const qreal y = front.top() + 5 + hole * 6;
        painter.drawRect(QRectF(front.left() + 3, y, 3, 3));
        painter.drawRect(QRectF(front.right() - 6, y, 3, 3));
    }
}

DropHighlight::DropHighlight(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    hide();
}

void DropHighlight::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    auto *effect = static_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (targeted) {
        resize(parentWidget()->size());
        raise();
        show();
    }
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    fade->setEndValue(targeted ? 1.0 : 0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_targeted)
            hide();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void DropHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeInside(painter, QRectF(rect()).adjusted(5, 5, -5, -5), 10,
                 dashedPen(Views::accentColor(palette()), 2, 8, 5));
}
