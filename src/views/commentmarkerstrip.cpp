/*
 * Paints comments as dots along a track with the playhead, and turns the mouse into hovering,
 * selecting and seeking. Painting and hit testing share one mapping between frames and x, so a dot
 * is hit where it is drawn. Settled dots live in a cached pixmap, which invalidateDots() marks
 * stale and the next paint rebuilds; dots that are growing or shrinking are left out of it and
 * painted on top until the animation ends. A moving playhead repaints only its own small area. The
 * comments must be in frame order, since the cache skips over runs that fall on one pixel.
 */
#include "views/commentmarkerstrip.h"

#include "views/dialogrules.h"
#include "media/videoplayercontroller.h"
#include "model/assignment.h"
#include "review/timecode.h"
#include "views/markerstripgeometry.h"
#include "views/viewstyle.h"

#include <QAccessible>
#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double trackHeight = 3.0;
constexpr QSizeF tickSize(2.0, 10.0);
constexpr double playheadWidth = 2.0;
// Both dot sizes are diameters; paintDot halves them.
constexpr double smallDot = 6.0;
constexpr double largeDot = 10.0;
/// The halo is a ring laid inside the 16-pixel circle: it covers radii 5 to 8.
constexpr double haloWidth = 3.0;
constexpr double selectedHaloOpacity = 0.6;
constexpr double hoveredHaloOpacity = 0.35;

QRectF centredRect(QPointF centre, QSizeF size)
{
    return {centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(), size.height()};
}

/// One dot with its halo, centred at `centre`.
void paintDot(QPainter &painter, QPointF centre, double diameter, double haloOpacity, QColor accent)
{
    painter.setPen(Qt::NoPen);
    if (haloOpacity > 0.0) {
        QColor halo = accent;
        halo.setAlphaF(static_cast<float>(haloOpacity));
        // Two circles in one path fill as a ring under the path's default odd-even rule. The inner
        // radius is 8 - 3 = 5, exactly the radius of a large dot, so the translucent halo begins
        // where the dot ends.
        QPainterPath ring;
        ring.addEllipse(centre, MarkerStrip::height / 2.0, MarkerStrip::height / 2.0);
        const double inner = MarkerStrip::height / 2.0 - haloWidth;
        ring.addEllipse(centre, inner, inner);
        painter.fillPath(ring, halo);
    }
    painter.setBrush(accent);
    painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
}

} // namespace

CommentMarkerStrip::CommentMarkerStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("commentMarkerStrip"));
    setFixedHeight(MarkerStrip::height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(tr("Comment markers"));

    // One animation from 0 to 1 drives all changing dots; each dot keeps its own start and end
    // look, and shownLook() mixes the two.
    m_growth = new QVariantAnimation(this);
    m_growth->setStartValue(0.0);
    m_growth->setEndValue(1.0);
    m_growth->setDuration(MarkerStrip::hoverChangeMs);
    m_growth->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_growth, &QVariantAnimation::valueChanged, this, [this] { updateChangingDots(); });
    // The order matters: the last look is scheduled for repaint while the dots are still listed,
    // then the list is emptied, and the rebuilt layer takes the dots back in their settled look.
    // Stopping the animation early does not come here, so setActive() clears the list itself.
    connect(m_growth, &QVariantAnimation::finished, this, [this] {
        updateChangingDots();
        m_changing.clear();
        invalidateDots();
    });
}

CommentMarkerStrip::~CommentMarkerStrip()
{
    // The still lives in the host, which may outlive the strip.
    delete m_still;
}

void CommentMarkerStrip::setComments(const QList<ReviewComment> &comments)
{
    if (comments == m_comments)
        return;
    // A large replaced set this strip held last is freed off the GUI thread.
    Model::releaseElsewhere(std::exchange(m_comments, comments));
    // A running animation survives a new list: dots whose comment is gone are dropped, and the
    // others move to their comment's new frame without starting over.
    for (auto dot = m_changing.begin(); dot != m_changing.end();) {
        const std::optional<qsizetype> index = indexOf(dot->id);
        if (!index) {
            dot = m_changing.erase(dot);
            continue;
        }
        dot->frame = m_comments[*index].frame;
        ++dot;
    }
    invalidateDots();
    syncStill();
    // The dots are what assistive technology sees as the strip's content, so it is told to read
    // them again; the event is built only when something is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

void CommentMarkerStrip::setTotalFrames(qint64 totalFrames)
{
    if (totalFrames == m_totalFrames)
        return;
    // The length is the scale of the whole track, so every dot and the still change place with it.
    m_totalFrames = totalFrames;
    invalidateDots();
    syncStill();
}

void CommentMarkerStrip::setRate(const FrameRate &rate)
{
    // The rate is used only for the timecode in a dot's tooltip, which is composed when shown, so
    // there is nothing to repaint.
    m_rate = rate;
}

void CommentMarkerStrip::setSelectedCommentID(const std::optional<QUuid> &id)
{
    // The still depends on the hovered comment alone and needs no update here.
    if (id != m_selected)
        setActive(id, m_hovered);
}

void CommentMarkerStrip::setHoveredCommentID(const std::optional<QUuid> &id)
{
    if (id == m_hovered)
        return;
    // No signal is sent from here. hoveredCommentChanged reports the pointer only, so an owner
    // that sets the id does not hear its own change back.
    setActive(m_selected, id);
    syncStill();
}

void CommentMarkerStrip::setActive(const std::optional<QUuid> &selected, const std::optional<QUuid> &hovered)
{
    // Dots already changing go on from where they are now to their new look; a dot whose
    // active flag changes starts from its old look.
    QList<ChangingDot> changing;
    const auto wasActive = [&](const QUuid &id) { return id == m_selected || id == m_hovered; };
    const auto isActive = [&](const QUuid &id) { return id == selected || id == hovered; };
    // The look shown now is worked out from the animation's current value, so it must be read
    // before the animation is stopped and started again. A dot caught halfway from 6 to 10 goes on
    // from 8.
    for (const ChangingDot &dot : std::as_const(m_changing))
        changing.append({dot.id, dot.frame, shownLook(dot), {}});
    for (const std::optional<QUuid> &id : {m_selected, m_hovered, selected, hovered}) {
        // Moving the pointer from A to B flips both, so A shrinks while B grows. Selecting the dot
        // that is already hovered flips nothing: it stays large and its halo goes from 0.35 to 0.6
        // at once, unless it was still changing.
        if (!id || wasActive(*id) == isActive(*id))
            continue;
        const auto known = [&](const ChangingDot &dot) { return dot.id == *id; };
        // The same id can stand in several of the four places, or be in motion already; it gets
        // one entry.
        if (std::any_of(changing.cbegin(), changing.cend(), known))
            continue;
        // The old look is needed here, so this must come before the members below are overwritten.
        // An id without a comment in the list has no dot to animate.
        if (const std::optional<qsizetype> index = indexOf(*id))
            changing.append({*id, m_comments[*index].frame, settledLook(*id), {}});
    }
    m_selected = selected;
    m_hovered = hovered;
    m_growth->stop();
    m_changing.clear();
    // Without animation the list stays empty, and the rebuilt layer shows the new look in the next
    // paint.
    if (Views::animationsEnabled() && isVisible() && !changing.isEmpty()) {
        // The target look is read only now, after the new selection and hover have been stored.
        for (ChangingDot &dot : changing)
            dot.to = settledLook(dot.id);
        m_changing = changing;
        m_growth->start();
    }
    invalidateDots();
}

CommentMarkerStrip::DotLook CommentMarkerStrip::settledLook(const QUuid &id) const
{
    // Selection is tested first, so a dot that is both selected and hovered has the stronger halo.
    if (id == m_selected)
        return {largeDot, selectedHaloOpacity};
    if (id == m_hovered)
        return {largeDot, hoveredHaloOpacity};
    return {smallDot, 0.0};
}

CommentMarkerStrip::DotLook CommentMarkerStrip::shownLook(const ChangingDot &dot) const
{
    const double t = m_growth->currentValue().toDouble();
    // At t = 0.5 a plain dot on its way to hovered has a diameter of 6 + 4 * 0.5 = 8 and a halo
    // opacity of 0.175. The easing is already in t.
    return {dot.from.diameter + (dot.to.diameter - dot.from.diameter) * t,
            dot.from.haloOpacity + (dot.to.haloOpacity - dot.from.haloOpacity) * t};
}

void CommentMarkerStrip::updateChangingDots()
{
    for (const ChangingDot &dot : std::as_const(m_changing))
        update(dotSquare(dot.frame));
}

bool CommentMarkerStrip::isAnimatingDots() const
{
    return !m_changing.isEmpty();
}

void CommentMarkerStrip::setController(VideoPlayerController *controller)
{
    if (controller == m_controller)
        return;
    // The old controller must be let go first, or its frame changes would keep moving a playhead
    // that is no longer its own.
    disconnect(m_following);
    m_controller = controller;
    if (controller)
        m_following = connect(controller, &VideoPlayerController::currentFrameChanged, this,
                              [this] { playheadMoved(); });
    // Everything is repainted, because the playhead may appear, vanish or jump to another frame.
    update();
}

void CommentMarkerStrip::setHoveredStill(const std::optional<QByteArray> &still)
{
    // The picture may come before or after the hover it belongs to; syncStill() shows it once both
    // are present, and an empty value hides it.
    m_stillBytes = still;
    syncStill();
}

void CommentMarkerStrip::setAspectRatio(double ratio)
{
    m_aspectRatio = ratio;
    syncStill();
}

void CommentMarkerStrip::setStillHost(QWidget *host)
{
    if (host == m_stillHost)
        return;
    // A still is a child of its host and cannot serve the next one, so each host gets a new one.
    delete m_still;
    m_stillHost = host;
    if (!host)
        return;
    m_still = new HoverStill(host);
    // The still's place is the strip's place in the host: follow every widget in between.
    for (QWidget *between = parentWidget(); between && between != host; between = between->parentWidget())
        between->installEventFilter(this);
    host->installEventFilter(this);
    syncStill();
}

QRect CommentMarkerStrip::playheadRect() const
{
    if (!m_controller)
        return {};
    const double x = xOf(playheadFrame());
    // Whole pixels around the 2-pixel bar, with room for its smoothed edges.
    const int left = static_cast<int>(std::floor(x - playheadWidth / 2.0)) - 1;
    // For x = 50.3 the bar covers 49.3 to 51.3; left is 49 - 1 = 48 and the width 5, so the
    // rectangle reaches from 48 to 53.
    return {left, 0, static_cast<int>(playheadWidth) + 3, height()};
}

QRect CommentMarkerStrip::dotRect(qsizetype index) const
{
    return dotSquare(m_comments[index].frame);
}

QRect CommentMarkerStrip::dotSquare(qint64 frame) const
{
    // Rounded outwards to whole pixels, so the halo is covered at any fractional position: a
    // centre at 20.5 gives 12 to 29, 17 pixels wide.
    return centredRect(QPointF(xOf(frame), height() / 2.0), QSizeF(MarkerStrip::height, MarkerStrip::height))
        .toAlignedRect();
}

std::optional<qsizetype> CommentMarkerStrip::indexOf(const QUuid &id) const
{
    // A linear search, since the list is ordered by frame and not by id.
    const auto found = std::find_if(m_comments.cbegin(), m_comments.cend(),
                                    [&](const ReviewComment &comment) { return comment.id == id; });
    if (found == m_comments.cend())
        return std::nullopt;
    return found - m_comments.cbegin();
}

QString CommentMarkerStrip::dotHelp(qsizetype index) const
{
    const ReviewComment &comment = m_comments[index];
    // Both values go in with one call, so a "%1" inside the comment's own text is left as it is.
    return tr("%1 — %2").arg(timecodeString(comment.frame, m_rate), comment.text);
}

QSize CommentMarkerStrip::sizeHint() const
{
    return {200, MarkerStrip::height};
}

QSize CommentMarkerStrip::minimumSizeHint() const
{
    // At this width the two overhangs use up everything and the track has no length.
    return {2 * MarkerStrip::overhang, MarkerStrip::height};
}

bool CommentMarkerStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<qsizetype> index =
            MarkerStrip::commentAtPoint(m_comments, trackX(help->pos().x()), help->pos().y(), m_totalFrames, trackWidth());
        if (!index) {
            // Between the dots a tip still showing from an earlier one is taken down. Returning
            // true keeps the base class from handling the event as well.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The dot's rectangle makes the tip disappear as soon as the pointer leaves that dot.
        QToolTip::showText(help->globalPos(), Views::plainToolTip(dotHelp(*index)), this, dotRect(*index));
        return true;
    }
    // The accent colour is baked into the cached dots, so a new palette makes them stale.
    if (event->type() == QEvent::PaletteChange)
        invalidateDots();
    return QWidget::event(event);
}

void CommentMarkerStrip::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    // The layer is also rebuilt when the strip moves to a screen with another pixel ratio or has a
    // new size, since its pixels are copied one to one.
    if (!m_dotsValid || m_dotLayer.devicePixelRatio() != ratio || m_dotLayer.deviceIndependentSize() != QSizeF(size()))
        buildDotLayer();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const double left = MarkerStrip::overhang;
    const double w = trackWidth();
    const double middle = height() / 2.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(Views::shadeColor(colours, Views::Shade::quaternary));
    painter.drawRoundedRect(QRectF(left, middle - trackHeight / 2.0, w, trackHeight), trackHeight / 2.0,
                            trackHeight / 2.0);
    // The end ticks are 2 wide and centred 1 inside the track, so their outer edges meet its ends.
    painter.drawRoundedRect(centredRect(QPointF(left + 1.0, middle), tickSize), 1.0, 1.0);
    painter.drawRoundedRect(centredRect(QPointF(left + w - 1.0, middle), tickSize), 1.0, 1.0);

    if (m_controller) {
        painter.setBrush(Views::shadeColor(colours, Views::Shade::secondary));
        painter.drawRoundedRect(centredRect(QPointF(xOf(playheadFrame()), middle),
                                            QSizeF(playheadWidth, MarkerStrip::height)),
                                1.0, 1.0);
        // What was painted is remembered, so that playheadMoved() knows which area to clear.
        m_drawnPlayhead = playheadRect();
    } else {
        m_drawnPlayhead = {};
    }

    // Only the parts of the layer that are being repainted are copied.
    for (const QRect &part : event->region()) {
        const QRect dirty = part & rect();
        // The target is in widget coordinates, the source in the pixmap's own device pixels. At a
        // ratio of 2, a dirty part at x 10 of width 5 is copied from x 20 with width 10.
        painter.drawPixmap(QRectF(dirty), m_dotLayer,
                           QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    }
    const QColor accent = Views::accentColor(colours);
    for (const ChangingDot &dot : std::as_const(m_changing)) {
        const DotLook look = shownLook(dot);
        paintDot(painter, QPointF(xOf(dot.frame), middle), look.diameter, look.haloOpacity, accent);
    }
}

void CommentMarkerStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidateDots();
    // The track's length has changed, and with it the x of the hovered dot the still stands over.
    placeStill();
}

void CommentMarkerStrip::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeStill();
}

bool CommentMarkerStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Moves of the widgets between strip and host do not reach moveEvent(), which sees only a move
    // within the direct parent. The event is watched and passed on, not consumed.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeStill();
    return QWidget::eventFilter(watched, event);
}

void CommentMarkerStrip::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved(trackX(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

void CommentMarkerStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Only a release that follows a press on the strip counts as a click.
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CommentMarkerStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    const QPointF at = event->position();
    // Letting go outside the strip cancels the click, as with a button.
    if (!rect().contains(at.toPoint()))
        return;
    // The dots lie above the track: a click on one selects, anywhere else it seeks.
    if (const std::optional<qsizetype> index =
            MarkerStrip::commentAtPoint(m_comments, trackX(at.x()), at.y(), m_totalFrames, trackWidth())) {
        emit selectRequested(m_comments[*index]);
        return;
    }
    // Without a controller, a click beside the dots does nothing.
    if (m_controller)
        m_controller->seekToFrame(MarkerStrip::frameAt(trackX(at.x()), trackWidth(), m_totalFrames));
}

void CommentMarkerStrip::leaveEvent(QEvent *event)
{
    pointerMoved(std::nullopt);
    QWidget::leaveEvent(event);
}

void CommentMarkerStrip::pointerMoved(std::optional<double> x)
{
    std::optional<QUuid> hovered;
    if (x) {
        // Hovering is decided by x alone, at any height in the strip, while clicks and tooltips
        // also take y into account.
        if (const std::optional<qsizetype> index = MarkerStrip::hoveredComment(m_comments, *x, m_totalFrames, trackWidth()))
            hovered = m_comments[*index].id;
    }
    // The hand shows wherever a click would do something: on a dot, or anywhere on the track when
    // there is a player to seek.
    setCursor(hovered || m_controller ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hovered == m_hovered)
        return;
    // The id is stored before the signal goes out, so a listener that sets the same id again meets
    // the early return.
    setHoveredCommentID(hovered);
    emit hoveredCommentChanged(hovered);
}

void CommentMarkerStrip::playheadMoved()
{
    const QRect now = playheadRect();
    // On a long clip many frames share a pixel: with 100000 frames over 500 pixels, some 200 in a
    // row. Those that leave the rectangle unchanged cost no repaint. The comparison is with the
    // playhead last painted, so several moves before one paint still clear the right place.
    if (now == m_drawnPlayhead)
        return;
    update(m_drawnPlayhead);
    update(now);
}

void CommentMarkerStrip::invalidateDots()
{
    // The layer is only marked here and built in the next paint, so several changes in a row cost
    // one rebuild.
    m_dotsValid = false;
    update();
}

void CommentMarkerStrip::buildDotLayer()
{
    const qreal ratio = devicePixelRatioF();
    m_dotLayer = QPixmap((QSizeF(size()) * ratio).toSize());
    m_dotLayer.setDevicePixelRatio(ratio);
    m_dotLayer.fill(Qt::transparent);
    m_dotsValid = true;
    ++m_dotLayerBuilds;

    // Three looks, each drawn once and then stamped at whole device pixels: thousands of dots
    // cost thousands of copies, not thousands of smoothed circles.
    enum Look { plain, hovered, selected };
    const QColor accent = Views::accentColor(palette());
    const auto sprite = [&](Look look) {
        QPixmap dot(QSize(MarkerStrip::height, MarkerStrip::height) * ratio);
        dot.setDevicePixelRatio(ratio);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(MarkerStrip::height / 2.0, MarkerStrip::height / 2.0);
        paintDot(painter, centre, look == plain ? smallDot : largeDot,
                 look == selected ? selectedHaloOpacity : look == hovered ? hoveredHaloOpacity : 0.0, accent);
        return dot;
    };
    // The array is indexed by Look and must keep the order of the enum.
    const QPixmap sprites[] = {sprite(plain), sprite(hovered), sprite(selected)};

    QPainter painter(&m_dotLayer);
    const double top = (height() - MarkerStrip::height) / 2.0;
    // At a ratio of 2, a dot at x = 30.3 goes to device pixel 61, which is x = 30.5.
    const auto pixelAt = [&](qsizetype index) { return std::llround(xOf(m_comments.at(index).frame) * ratio); };
    const auto stamp = [&](qint64 pixel, Look look) {
        painter.drawPixmap(QPointF(static_cast<double>(pixel) / ratio - MarkerStrip::height / 2.0, top),
                           sprites[look]);
    };
    if (!m_selected && !m_hovered && m_changing.isEmpty()) {
        // Every dot looks plain: one stamp per pixel with a comment, found by halving, since
        // the comments come in frame order; a large review has far more comments than pixels.
        for (qsizetype index = 0; index < m_comments.size();) {
            const qint64 pixel = pixelAt(index);
            stamp(pixel, plain);
            // Finds the first comment on a later pixel. With pixels 10, 10, 10, 14 and index 0,
            // the search runs over 1 to 4: middle 2 is still on 10, so low becomes 3; middle 3 is
            // on 14, so high becomes 3, and the next stamp is for index 3.
            qsizetype low = index + 1;
            qsizetype high = m_comments.size();
            while (low < high) {
                const qsizetype middle = low + (high - low) / 2;
                if (pixelAt(middle) > pixel)
                    high = middle;
                else
                    low = middle + 1;
            }
            index = low;
        }
        return;
    }
    std::optional<std::pair<Look, qint64>> last;
    // Dots that are growing or shrinking are drawn over the layer instead.
    QSet<QUuid> changing;
    for (const ChangingDot &dot : std::as_const(m_changing))
        changing.insert(dot.id);
    for (const ReviewComment &comment : std::as_const(m_comments)) {
        if (changing.contains(comment.id))
            continue;
        // The precedence is that of settledLook(), so a dot does not change when it passes from
        // the animation into the layer.
        const Look look = m_selected == comment.id ? selected : m_hovered == comment.id ? hovered : plain;
        const qint64 pixel = std::llround(xOf(comment.frame) * ratio);
        // Comments come in frame order: a run on one pixel looks like its first dot.
        if (last == std::pair(look, pixel))
            continue;
        last = std::pair(look, pixel);
        stamp(pixel, look);
    }
}

const ReviewComment *CommentMarkerStrip::hoveredComment() const
{
    const std::optional<qsizetype> index = m_hovered ? indexOf(*m_hovered) : std::nullopt;
    // Null also when the hovered id is not in the current list. The pointer leads into m_comments
    // and holds only until the list is replaced.
    return index ? &m_comments[*index] : nullptr;
}

void CommentMarkerStrip::syncStill()
{
    if (!m_still)
        return;
    // The still needs both a picture and a hovered comment that exists; when either is gone it is
    // hidden, not deleted.
    if (!m_stillBytes || !hoveredComment()) {
        m_still->setShown(false);
        return;
    }
    m_still->setStill(*m_stillBytes);
    // The size must be set before placeStill(), which reads the width to position it.
    m_still->setFixedSize(MarkerStrip::stillWidth(m_aspectRatio), MarkerStrip::stillHeight);
    placeStill();
    m_still->raise();
    m_still->setShown(true);
}

void CommentMarkerStrip::placeStill()
{
    const ReviewComment *comment = hoveredComment();
    // mapTo() requires the host to be an ancestor of the strip, which may not hold while widgets
    // are being rearranged.
    if (!m_still || !m_stillHost || !comment || !m_stillHost->isAncestorOf(this))
        return;
    // stillOffset works in track coordinates, so the overhang is taken off the dot's x here and
    // added back to the result below.
    const double left = MarkerStrip::stillOffset(xOf(comment->frame) - MarkerStrip::overhang, m_still->width(),
                                                 trackWidth());
    m_still->move(mapTo(m_stillHost, QPoint(MarkerStrip::overhang + static_cast<int>(std::lround(left)),
                                            -MarkerStrip::stillRise)));
}

double CommentMarkerStrip::xOf(qint64 frame) const
{
    return MarkerStrip::overhang + MarkerStrip::xOfFrame(frame, m_totalFrames, trackWidth());
}

double CommentMarkerStrip::trackWidth() const
{
    // A strip narrower than its two overhangs gets a track of length 0, never a negative one.
    return std::max(width() - 2 * MarkerStrip::overhang, 0);
}

double CommentMarkerStrip::trackX(double x)
{
    // The reverse of the shift in xOf(); pointer positions pass through here before any hit test
    // or seek.
    return x - MarkerStrip::overhang;
}

qint64 CommentMarkerStrip::playheadFrame() const
{
    if (!m_controller)
        return 0;
    // The controller's frame can lie beyond the length set here: frame 120 of 100 is drawn at 100,
    // the end of the track. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    return std::clamp(m_controller->currentFrame(), qint64(0), std::max(m_totalFrames, qint64(0)));
}
