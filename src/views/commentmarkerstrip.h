#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"
#include "views/hoverstill.h"

#include <QPixmap>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;
class VideoPlayerController;

/// The thin timeline under the video: the track, its end ticks, the playhead while a player is
/// given, and one dot per comment. A click on a dot asks to select the topmost comment there; a
/// click on the track seeks the player. A pointer within reach of a dot hovers its comment: the
/// strip reports the change (only a change) and shows the still it is given above itself.
/// A dot at either end overhangs the track by half its halo, so the widget reaches that far
/// past both ends of the track; a layout gives it no spacing of its own on either side.
/// The dots are drawn once into a layer at the screen's pixel ratio; a playhead move repaints
/// only the playhead's old and new places. A dot that turns active (hovered or selected) or
/// stops being so grows or shrinks over a short time, drawn over the layer meanwhile.
/// Assistive technology sees each dot as a button that selects its comment.
class CommentMarkerStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit CommentMarkerStrip(QWidget *parent = nullptr);
    ~CommentMarkerStrip() override;

    /// The comments to mark, in frame order, which the hover lookup and the dot layer halve
    /// by; a later one is drawn above an earlier one.
    void setComments(const QList<ReviewComment> &comments);
    [[nodiscard]] const QList<ReviewComment> &comments() const { return m_comments; }
    /// The frame the right end stands for.
    void setTotalFrames(qint64 totalFrames);
    [[nodiscard]] qint64 totalFrames() const { return m_totalFrames; }
    /// The rate of the dots' tooltips.
    void setRate(const FrameRate &rate);
    [[nodiscard]] const FrameRate &rate() const { return m_rate; }
    /// How assistive technology names a dot: its comment as the comment list reads it. Unset,
    /// a dot is named by its comment's text.
    void setDotLabel(std::function<QString(const ReviewComment &)> label) { m_dotLabel = std::move(label); }
    [[nodiscard]] const std::function<QString(const ReviewComment &)> &dotLabel() const { return m_dotLabel; }
    void setSelectedCommentID(const std::optional<QUuid> &id);
    /// The hovered comment as the model holds it; setting it reports nothing.
    void setHoveredCommentID(const std::optional<QUuid> &id);
    [[nodiscard]] const std::optional<QUuid> &hoveredCommentID() const { return m_hovered; }
    /// The player whose playhead is drawn and whose frames a track click seeks; none draws no
    /// playhead and makes the track inert.
    void setController(VideoPlayerController *controller);
    /// The encoded still of the hovered comment's frame.
    void setHoveredStill(const std::optional<QByteArray> &still);
    /// Width over height of the picture, for the still's width.
    void setAspectRatio(double ratio);
    /// The widget the still floats in: an ancestor that holds the strip and the room above it.
    /// A child is clipped to its parent, so the still cannot be the strip's own.
    void setStillHost(QWidget *host);
    [[nodiscard]] HoverStill *still() const { return m_still; }

    /// Where the playhead is drawn; an empty rectangle without a player.
    [[nodiscard]] QRect playheadRect() const;
    /// The square the dot of the comment at `index` stands in, in the strip's coordinates.
    [[nodiscard]] QRect dotRect(qsizetype index) const;
    /// Where the comment with this id is in the list; the first such one.
    [[nodiscard]] std::optional<qsizetype> indexOf(const QUuid &id) const;
    /// The dot's tooltip: the comment's timecode and text.
    [[nodiscard]] QString dotHelp(qsizetype index) const;
    /// Whether dots are growing or shrinking now.
    [[nodiscard]] bool isAnimatingDots() const;
    /// The number of times the dot layer has been drawn anew.
    [[nodiscard]] int dotLayerBuilds() const { return m_dotLayerBuilds; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    /// A dot was clicked: the topmost comment under the pointer.
    void selectRequested(const ReviewComment &comment);
    /// The pointer moved onto another comment's reach, or off every reach.
    void hoveredCommentChanged(const std::optional<QUuid> &id);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// A dot's size and halo: its look when plain, hovered or selected, or one in between.
    struct DotLook {
        double diameter;
        double haloOpacity;
    };
    /// A dot whose active flag changed, drawn over the layer while it changes.
    struct ChangingDot {
        QUuid id;
        qint64 frame;
        DotLook from;
        DotLook to;
    };

    void pointerMoved(std::optional<double> x);
    /// Sets the selected and hovered comments, animating the dots whose active flag changes.
    void setActive(const std::optional<QUuid> &selected, const std::optional<QUuid> &hovered);
    [[nodiscard]] DotLook settledLook(const QUuid &id) const;
    [[nodiscard]] DotLook shownLook(const ChangingDot &dot) const;
    void updateChangingDots();
    /// The square a dot on this frame stands in.
    [[nodiscard]] QRect dotSquare(qint64 frame) const;
    void playheadMoved();
    void invalidateDots();
    void buildDotLayer();
    void syncStill();
    void placeStill();
    /// The x of a frame in the widget.
    [[nodiscard]] double xOf(qint64 frame) const;
    /// The track's width W: the widget less the room the end dots overhang into.
    [[nodiscard]] double trackWidth() const;
    /// A widget x on the track, where 0 is the track's left end.
    [[nodiscard]] static double trackX(double x);
    [[nodiscard]] qint64 playheadFrame() const;
    [[nodiscard]] const ReviewComment *hoveredComment() const;

    QList<ReviewComment> m_comments;
    std::function<QString(const ReviewComment &)> m_dotLabel;
    qint64 m_totalFrames = 0;
    FrameRate m_rate;
    std::optional<QUuid> m_selected;
    std::optional<QUuid> m_hovered;
    QPointer<VideoPlayerController> m_controller;
    QMetaObject::Connection m_following;
    std::optional<QByteArray> m_stillBytes;
    double m_aspectRatio = 16.0 / 9.0;
    QPointer<QWidget> m_stillHost;
    QPointer<HoverStill> m_still;
    /// The dots at the screen's pixel ratio; null until drawn for the current inputs.
    QPixmap m_dotLayer;
    bool m_dotsValid = false;
    int m_dotLayerBuilds = 0;
    /// Where the playhead was last drawn, to repaint just that place when it moves.
    QRect m_drawnPlayhead;
    bool m_pressed = false;
    QList<ChangingDot> m_changing;
    QVariantAnimation *m_growth = nullptr;
};
