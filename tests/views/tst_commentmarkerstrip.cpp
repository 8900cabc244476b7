#include "media/videoplayercontroller.h"
#include "review/timecode.h"
#include "testvideo.h"
#include "views/commentmarkerstrip.h"
#include "views/markerstripgeometry.h"
#include "views/viewstyle.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QBuffer>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int waitMs = 20000;
const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};

ReviewComment commentOn(qint64 frame, const QString &text)
{
    ReviewComment comment;
    comment.frame = frame;
    comment.text = text;
    return comment;
}

QByteArray jpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

/// The point at x on the track, halfway up.
QPoint onTrack(int x)
{
    return {x + MarkerStrip::overhang, MarkerStrip::height / 2};
}

/// Records the rectangles a widget is asked to repaint.
class PaintRecorder final : public QObject
{
public:
    QList<QRegion> painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

/// The strip at the bottom of a host with room for the still above it: 512 wide over 512
/// frames, so a frame is one pixel.
struct StripWindow {
    QWidget host;
    CommentMarkerStrip *strip;

    explicit StripWindow(const QList<ReviewComment> &comments)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(20, 120, 20, 10);
        strip = new CommentMarkerStrip;
        layout->addWidget(strip);
        host.setFixedWidth(40 + 512 + 2 * MarkerStrip::overhang);
        strip->setComments(comments);
        strip->setTotalFrames(512);
        strip->setRate(FrameRate::all()[1]);
        strip->setStillHost(&host);
    }

    bool show()
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
};

} // namespace

class CommentMarkerStripTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hoverReportsOnlyChanges();
    void cursorFollowsHoverAndPlayer();
    void clicksSelectTheTopmostDotOrSeek();
    void hoverTooltipAndClickAddressTheTopmostDot();
    void tooltipNamesTheDotsComment();
    void stillFloatsAboveTheHoveredDot();
    void playheadMovesRepaintOnlyThePlayhead();
    void activeDotsGrowOverTheLayer();
    void denseDotsLookAsEachDrawn();
    void dotsAreButtonsToAssistiveTechnology();

private:
    TestVideo::Folder m_media;
};

void CommentMarkerStripTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    QCOMPARE(m_media.makeVideos({{u"clip.mp4"_qs, TestVideo::VideoOptions().withFrames(100).withTone(
                                                         TestVideo::Tone::none)}}),
             QString());
}

void CommentMarkerStripTest::hoverReportsOnlyChanges()
{
    StripWindow window({commentOn(100, u"a"_qs), commentOn(140, u"b"_qs)});
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;
    QCOMPARE(strip.width(), 512 + 2 * MarkerStrip::overhang);
    QSignalSpy changes(&strip, &CommentMarkerStrip::hoveredCommentChanged);

    QTest::mouseMove(&strip, onTrack(30)); // far from every dot
    QTest::mouseMove(&strip, onTrack(94));
    QTest::mouseMove(&strip, onTrack(104)); // still within the first dot's reach
    QTest::mouseMove(&strip, onTrack(108));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(strip.hoveredCommentID(), strip.comments()[0].id);

    QTest::mouseMove(&strip, onTrack(133)); // into the second's reach
    QTest::mouseMove(&strip, onTrack(120)); // out of both
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[1].at(0).value<std::optional<QUuid>>(), strip.comments()[1].id);
    QCOMPARE(changes[2].at(0).value<std::optional<QUuid>>(), std::optional<QUuid>());

    // A comment hovered elsewhere (the list) lights its dot without a report.
    strip.setHoveredCommentID(strip.comments()[1].id);
    QCOMPARE(changes.size(), 3);
    QTest::mouseMove(&strip, onTrack(140));
    QCOMPARE(changes.size(), 3);
}

void CommentMarkerStripTest::cursorFollowsHoverAndPlayer()
{
    StripWindow window({commentOn(100, u"a"_qs)});
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;

    QTest::mouseMove(&strip, onTrack(300));
    QCOMPARE(strip.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(&strip, onTrack(100));
    QCOMPARE(strip.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&strip, &leave);
    QCOMPARE(strip.hoveredCommentID(), std::optional<QUuid>());
    QCOMPARE(strip.cursor().shape(), Qt::ArrowCursor);

    VideoPlayerController player(m_media.path(u"clip.mp4"_qs), FrameRate::all()[2], 100, {}, quiet);
    strip.setController(&player);
    QTest::mouseMove(&strip, onTrack(300));
    QCOMPARE(strip.cursor().shape(), Qt::PointingHandCursor);
    QApplication::sendEvent(&strip, &leave);
    QCOMPARE(strip.cursor().shape(), Qt::PointingHandCursor);
}

void CommentMarkerStripTest::clicksSelectTheTopmostDotOrSeek()
{
    StripWindow window({commentOn(50, u"first"_qs), commentOn(200, u"under"_qs), commentOn(200, u"over"_qs)});
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;
    QSignalSpy selected(&strip, &CommentMarkerStrip::selectRequested);

    // Without a player the track takes no clicks.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, onTrack(400));
    QCOMPARE(selected.size(), 0);

    QTest::mouseClick(&strip, Qt::LeftButton, {}, onTrack(203));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].at(0).value<ReviewComment>().text, u"over"_qs);

    // The track seeks; its right end asks for frame totalFrames, which the player holds to
    // its last frame.
    strip.setComments({});
    strip.setTotalFrames(100);
    VideoPlayerController player(m_media.path(u"clip.mp4"_qs), FrameRate::all()[2], 100, {}, quiet);
    QTRY_VERIFY_WITH_TIMEOUT(player.isLoaded(), waitMs);
    strip.setController(&player);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, onTrack(256));
    QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == 50, waitMs);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, onTrack(511));
    QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == 99, waitMs);
    QCOMPARE(selected.size(), 1);
}

void CommentMarkerStripTest::hoverTooltipAndClickAddressTheTopmostDot()
{
    // Two comments on one frame: the one drawn on top is the one the pointer reaches, however
    // it does.
    const ReviewComment under = commentOn(200, u"under"_qs);
    const ReviewComment over = commentOn(200, u"over"_qs);
    StripWindow window({commentOn(50, u"first"_qs), under, over, commentOn(300, u"last"_qs)});
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;
    QSignalSpy hovered(&strip, &CommentMarkerStrip::hoveredCommentChanged);
    QSignalSpy selected(&strip, &CommentMarkerStrip::selectRequested);

    QTest::mouseMove(&strip, onTrack(197));
    QCOMPARE(hovered.size(), 1);
    QCOMPARE(hovered[0].at(0).value<std::optional<QUuid>>(), std::optional<QUuid>(over.id));

    QHelpEvent help(QEvent::ToolTip, onTrack(197), strip.mapToGlobal(onTrack(197)));
    QApplication::sendEvent(&strip, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().endsWith(u" — over"_qs));

    QTest::mouseClick(&strip, Qt::LeftButton, {}, onTrack(197));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].at(0).value<ReviewComment>().id, over.id);
}

void CommentMarkerStripTest::tooltipNamesTheDotsComment()
{
    StripWindow window({commentOn(48, u"Trim the pause"_qs)});
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;

    QHelpEvent onDot(QEvent::ToolTip, onTrack(48), strip.mapToGlobal(onTrack(48)));
    QApplication::sendEvent(&strip, &onDot);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), timecodeString(48, FrameRate::all()[1]) + u" — Trim the pause"_qs);

    QHelpEvent offDot(QEvent::ToolTip, onTrack(300), strip.mapToGlobal(onTrack(300)));
    QApplication::sendEvent(&strip, &offDot);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void CommentMarkerStripTest::stillFloatsAboveTheHoveredDot()
{
    StripWindow window({commentOn(5, u"left"_qs), commentOn(300, u"middle"_qs), commentOn(510, u"right"_qs)});
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;
    HoverStill *still = strip.still();
    QVERIFY(still);
    QCOMPARE(still->parentWidget(), &window.host);
    strip.setHoveredStill(jpeg({160, 90}));
    QVERIFY(!still->isShown()); // bytes, but nothing hovered

    const QPoint trackTop = strip.mapTo(&window.host, onTrack(0) - QPoint(0, MarkerStrip::height / 2));
    const struct {
        qsizetype comment;
        int left;
    } cases[] = {{0, 0}, {1, 233}, {2, 512 - 135}}; // 300 − 67.5 rounds away from zero
    for (const auto &row : cases) {
        strip.setHoveredCommentID(strip.comments()[row.comment].id);
        QVERIFY(still->isShown());
        QCOMPARE(still->size(), QSize(135, 76));
        QCOMPARE(still->pos(), trackTop + QPoint(row.left, -88));
    }
    QVERIFY(!still->image().isNull());

    // A 4:3 picture makes a narrower still; bytes that are no picture leave an empty frame.
    strip.setAspectRatio(4.0 / 3.0);
    QCOMPARE(still->width(), 101);
    strip.setHoveredStill(QByteArray("not a picture"));
    QVERIFY(still->isShown());
    QVERIFY(still->image().isNull());
    WindowTest::grabForReview(window.host, u"markerstrip-still"_qs);

    // It goes with the hover, with a comment the strip no longer shows, and with the bytes.
    strip.setHoveredCommentID(std::nullopt);
    QVERIFY(!still->isShown());
    strip.setHoveredCommentID(strip.comments()[1].id);
    QVERIFY(still->isShown());
    strip.setComments({strip.comments()[0]});
    QVERIFY(!still->isShown());
    strip.setHoveredCommentID(strip.comments()[0].id);
    strip.setHoveredStill(std::nullopt);
    QVERIFY(!still->isShown());
}

void CommentMarkerStripTest::playheadMovesRepaintOnlyThePlayhead()
{
    QList<ReviewComment> comments;
    for (int frame = 0; frame < 100; frame += 3)
        comments.append(commentOn(frame, u"c"_qs));
    StripWindow window(comments);
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;
    strip.setTotalFrames(100);
    VideoPlayerController player(m_media.path(u"clip.mp4"_qs), FrameRate::all()[2], 100, {}, quiet);
    QTRY_VERIFY_WITH_TIMEOUT(player.isLoaded(), waitMs);
    strip.setController(&player);
    QTRY_VERIFY(strip.playheadRect().isValid());
    QTest::qWait(50);
    const int builds = strip.dotLayerBuilds();

    PaintRecorder recorder;
    strip.installEventFilter(&recorder);
    const QRect before = strip.playheadRect();
    player.seekToFrame(60);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == 60, waitMs);
    const QRect after = strip.playheadRect();
    QVERIFY(after.left() > before.right());
    QTRY_VERIFY(!recorder.painted.isEmpty());
    const QRegion playheads = QRegion(before).united(after);
    for (const QRegion &painted : std::as_const(recorder.painted))
        QVERIFY(painted.subtracted(playheads).isEmpty());
    QCOMPARE(strip.dotLayerBuilds(), builds);

    // A hover or a resize draws the dots anew.
    strip.setHoveredCommentID(comments[4].id);
    QTRY_COMPARE(strip.dotLayerBuilds(), builds + 1);
    window.host.setFixedWidth(420);
    QTRY_COMPARE(strip.dotLayerBuilds(), builds + 2);
}

void CommentMarkerStripTest::activeDotsGrowOverTheLayer()
{
    const QList<ReviewComment> comments{commentOn(100, u"a"_qs), commentOn(300, u"b"_qs)};
    StripWindow settled(comments);
    StripWindow animated(comments);
    QVERIFY(settled.show() && animated.show());
    settled.strip->setHoveredCommentID(comments[0].id);
    settled.strip->setSelectedCommentID(comments[1].id);
    const QImage end = settled.strip->grab().toImage();

    Views::setAnimationsEnabled(true);
    const auto off = qScopeGuard([] { Views::setAnimationsEnabled(false); });
    CommentMarkerStrip &strip = *animated.strip;
    const QImage start = strip.grab().toImage();
    const int builds = strip.dotLayerBuilds();
    PaintRecorder recorder;
    strip.installEventFilter(&recorder);

    // The dots start from their old look, with no jump, and end as a strip without animations
    // draws them; meanwhile only their squares are repainted and the layer is not redrawn.
    strip.setHoveredCommentID(comments[0].id);
    strip.setSelectedCommentID(comments[1].id);
    QVERIFY(strip.isAnimatingDots());
    QCOMPARE(strip.grab().toImage(), start);
    QTRY_VERIFY(!strip.isAnimatingDots());
    QCOMPARE(strip.grab().toImage(), end);
    QVERIFY(strip.dotLayerBuilds() <= builds + 4);
    const QRegion dots = QRegion(strip.dotRect(0)).united(strip.dotRect(1));
    for (const QRegion &painted : std::as_const(recorder.painted))
        QVERIFY(painted == QRegion(strip.rect()) || painted.subtracted(dots).isEmpty());

    // A change in the middle goes on from where the dot is.
    strip.setHoveredCommentID(std::nullopt);
    QTest::qWait(40);
    strip.setHoveredCommentID(comments[0].id);
    WindowTest::grabForReview(animated.host, u"markerstrip-growing"_qs);
    QTRY_VERIFY(!strip.isAnimatingDots());
    QCOMPARE(strip.grab().toImage(), end);
}

void CommentMarkerStripTest::dotsAreButtonsToAssistiveTechnology()
{
    QList<ReviewComment> comments{commentOn(48, u"Trim the pause"_qs), commentOn(200, u"under"_qs),
                                  commentOn(200, u"over"_qs)};
    StripWindow window(comments);
    QVERIFY(window.show());
    CommentMarkerStrip &strip = *window.strip;
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(&strip);
    QVERIFY(group);
    QCOMPARE(group->childCount(), 3);

    QAccessibleInterface *first = group->child(0);
    QVERIFY(first && first->isValid());
    QCOMPARE(first->role(), QAccessible::Button);
    // Named by its comment (as the list reads it, once the strip is told how), described by
    // the timecode and whether it is done.
    QCOMPARE(first->text(QAccessible::Name), u"Trim the pause"_qs);
    strip.setDotLabel([](const ReviewComment &comment) { return u"Ana: "_qs + comment.text; });
    QCOMPARE(first->text(QAccessible::Name), u"Ana: Trim the pause"_qs);
    QCOMPARE(first->text(QAccessible::Description), timecodeString(48, FrameRate::all()[1]) + u", not done"_qs);
    comments[0].completed = true;
    strip.setComments(comments);
    QCOMPARE(first->text(QAccessible::Description), timecodeString(48, FrameRate::all()[1]) + u", done"_qs);
    QCOMPARE(first->text(QAccessible::Help), timecodeString(48, FrameRate::all()[1]) + u" — Trim the pause"_qs);
    QCOMPARE(first->rect(), QRect(strip.mapToGlobal(onTrack(48) - QPoint(8, 8)), QSize(16, 16)));
    QCOMPARE(first->parent(), group);
    QCOMPARE(group->child(0), first);
    QCOMPARE(group->indexOfChild(first), 0);
    // Of two dots in one place, the one on top.
    QCOMPARE(group->childAt(strip.mapToGlobal(onTrack(200)).x(), strip.mapToGlobal(onTrack(200)).y()),
             group->child(2));

    QSignalSpy selected(&strip, &CommentMarkerStrip::selectRequested);
    QVERIFY(first->actionInterface());
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].at(0).value<ReviewComment>().text, u"Trim the pause"_qs);

    // A dot stays with its comment while the list changes, and is gone with it.
    QAccessibleInterface *under = group->child(1);
    strip.setComments({comments[2], comments[0]});
    QCOMPARE(group->childCount(), 2);
    QCOMPARE(group->indexOfChild(first), 1);
    QCOMPARE(group->child(1), first);
    QVERIFY(!under->isValid());
    QCOMPARE(under->text(QAccessible::Name), QString());
}

void CommentMarkerStripTest::denseDotsLookAsEachDrawn()
{
    // Several comments to a pixel and to a frame, gaps between: with no dot active the layer
    // stamps one dot per pixel it finds by halving, which must look as a dot for each does.
    QList<ReviewComment> comments;
    for (qint64 frame = 0; frame < 4096; frame += 1 + frame % 37) {
        for (qint64 copy = 0; copy <= frame % 3; ++copy)
            comments.append(commentOn(frame, u"dense"_qs));
    }
    StripWindow window(comments);
    window.strip->setTotalFrames(4096);
    QVERIFY(window.show());
    const QImage halved = window.strip->grab().toImage();
    // An id no comment has draws every dot again, each as plain as before.
    window.strip->setSelectedCommentID(QUuid::createUuid());
    QCOMPARE(window.strip->grab().toImage(), halved);

    StripWindow empty({});
    QVERIFY(empty.show());
    QVERIFY(empty.strip->grab().toImage() != halved);
}

VELLUMAR_WINDOW_TEST_MAIN(CommentMarkerStripTest)
#include "tst_commentmarkerstrip.moc"
