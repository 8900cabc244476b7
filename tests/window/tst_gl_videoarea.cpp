/*
 * Drives the video area of a Document window with a generated video and a comment export, and
 * checks both the model's state and the picture really drawn. The files are made once, while each
 * test opens the export, loads the video, shows a window and waits until frame 0 can be read from
 * the view. From there the tests click or hover on the marker strip and follow the effect through
 * the model's selection, hover and player to the view. Pictures arrive late, so they are compared
 * with retries, and teardown runs from the window back to the fixture.
 */
#include "mediatesting.h"
#include "model/commentediting.h"
#include "testvideo.h"
#include "views/commentmarkerstrip.h"
#include "views/markerstripgeometry.h"
#include "views/playerview.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "window/videoarea.h"

#include <QCursor>
#include <QTest>

using namespace WindowTesting;

namespace {

constexpr int waitMs = MediaTesting::waitMs;
// The length of the test video, whose frames are numbered 0 to 59. Comment frames and clicked
// frames have to stay below it.
constexpr qint64 frames = 60;
// Frame 20 is listed twice on purpose of the overlap test: commentOn() with index 1 asks for the
// second of the two.
const QList<qint64> commentFrames{8, 20, 20, 47};

/// The picture the player view shows, read from its bars.
std::optional<int> shownFrame(PlayerView &view)
{
    // Reads the view's framebuffer instead of asking the player for its position, so a match
    // proves that the frame was drawn.
    return TestVideo::frameNumber(view.grabFramebuffer());
}

/// The point of a frame's dot in the strip.
QPoint dotOf(const CommentMarkerStrip &strip, qint64 frame)
{
    // The track is narrower than the strip by the overhang at both ends. xOfFrame() counts from
    // the track's start, so the left overhang is added to get a point in the strip, rounded to the
    // nearest pixel.
    const double track = strip.width() - 2 * MarkerStrip::overhang;
    const double x = MarkerStrip::overhang + MarkerStrip::xOfFrame(frame, strip.totalFrames(), track);
    return {static_cast<int>(std::lround(x)), MarkerStrip::height / 2};
}

/// Moves the real pointer, so the window system reports moves, enters and leaves as for a user.
void pointAt(const QWidget &widget, QPoint point)
{
    QCursor::setPos(widget.mapToGlobal(point));
}

} // namespace

// The video area in a real Document window under Xvfb, with a drawn player: the bars of the
// test video tell which frame the view shows.
class VideoAreaGLTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickingADotSelectsAndShowsItsFrame();
    void clickingTheTrackSeeks();
    void hoveringADotShowsItsStillOverTheVideo();
    void closingTheWindowLetsThePlayerGo();

private:
    // Holds the video and the export for all tests, so it lives as long as the test object, while
    // the pointers below are made anew by each init().
    TestVideo::Folder m_media;
    std::unique_ptr<ModelFixture> m_fixture;
    // The model gets this as a bare pointer, so it has to outlive m_model.
    std::unique_ptr<Model::MediaLayerBackend> m_drawn;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<Window::DocumentWindow> m_window;
    Window::VideoArea *m_area = nullptr;
};

void VideoAreaGLTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    // The returned string is compared instead of merely tested, so that a failure prints what it
    // says.
    QCOMPARE(m_media.makeVideos({{u"clip.mp4"_qs, TestVideo::VideoOptions().withFrames(int(frames)).withTone(
                                                         TestVideo::Tone::none)}}),
             QString());
    QVERIFY(MediaTesting::writeExport(m_media.path(u"clip.csv"_qs), commentFrames, FrameRate::all()[2]));
}

// Brings the model and the window to a known state, in a fixed order: the export gives a source,
// the video gives a player, and only then is the window shown, so that it has a player view from
// the start.
void VideoAreaGLTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    // Video is rendered because the tests read pictures from the view. No sound output is needed.
    m_drawn = std::make_unique<Model::MediaLayerBackend>(
        PlayerOutputs{PlayerOutputs::Video::rendered, PlayerOutputs::Audio::none});
    m_model = std::make_unique<ConverterModel>(m_fixture->inputs(),
                                               Model::ModelSeams{&m_fixture->dialogs, &m_fixture->workspace,
                                                                 m_drawn.get()});
    m_model->open({m_media.path(u"clip.csv"_qs)});
    QTRY_VERIFY_WITH_TIMEOUT(m_model->hasSource(), waitMs);
    QVERIFY(MediaTesting::load(*m_model, m_media.path(u"clip.mp4"_qs)));
    QVERIFY(m_model->playerController());
    QCOMPARE(m_model->source()->totalFrames, frames);

    m_window = showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
    m_area = qobject_cast<Window::VideoArea *>(m_window->videoArea());
    QVERIFY(m_area);
    QVERIFY(m_area->playerView());
    QVERIFY(m_area->playerView()->isVisible());
    QVERIFY(!m_area->placeholder()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_model->playerController()->isLoaded(), waitMs);
    // A loaded player may not have drawn yet. Waiting for frame 0 gives each test a known first
    // picture, so a later frame number must come from its own click.
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(*m_area->playerView()), std::optional<int>(0), waitMs);
}

// Takes things down against the order of their making: the window uses the model, and the model
// holds pointers to the drawn backend and to the fixture's dialogs and workspace.
void VideoAreaGLTest::cleanup()
{
    m_window.reset();
    m_model.reset();
    m_drawn.reset();
    m_fixture.reset();
}

void VideoAreaGLTest::clickingADotSelectsAndShowsItsFrame()
{
    CommentMarkerStrip &strip = *m_area->markerStrip();
    PlayerView &view = *m_area->playerView();

    const ReviewComment first = MediaTesting::commentOn(*m_model, 47);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, dotOf(strip, 47));
    // The selection is set while the click is handled, so it is compared at once. The picture
    // needs a seek and a new drawing and is waited for.
    QCOMPARE(m_model->editing().selectedCommentID(), std::optional(first.id));
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(47), waitMs);

    // Two comments on frame 20: the click selects the later one, drawn on top.
    const ReviewComment later = MediaTesting::commentOn(*m_model, 20, 1);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, dotOf(strip, 20));
    QCOMPARE(m_model->editing().selectedCommentID(), std::optional(later.id));
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(20), waitMs);
    WindowTest::grabForReview(*m_window, u"documentwindow-videoarea"_qs);
}

void VideoAreaGLTest::clickingTheTrackSeeks()
{
    CommentMarkerStrip &strip = *m_area->markerStrip();
    PlayerView &view = *m_area->playerView();
    VideoPlayerController &player = *m_model->playerController();

    // The middle of the track is frame 30 of 60.
    const QPoint middle(MarkerStrip::overhang + (strip.width() - 2 * MarkerStrip::overhang) / 2,
                        MarkerStrip::height / 2);
    // Frame 30 lies well between the comments on 20 and 47, so the click meets the bare track and
    // no dot.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, middle);
    // Both conditions are needed: the player has to have finished seeking and to stand on the
    // clicked frame.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == 30, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(30), waitMs);
    // A click on the track moves the player but must select no comment.
    QCOMPARE(m_model->editing().selectedCommentID(), std::optional<QUuid>());
    // The playhead follows.
    QVERIFY(qAbs(strip.playheadRect().center().x() - middle.x()) <= 2);
}

void VideoAreaGLTest::hoveringADotShowsItsStillOverTheVideo()
{
    CommentMarkerStrip &strip = *m_area->markerStrip();
    HoverStill *still = strip.still();
    QVERIFY(still);
    const ReviewComment comment = MediaTesting::commentOn(*m_model, 8);

    // Three pixels beside the dot's centre still has to count as the dot.
    pointAt(strip, dotOf(strip, 8) + QPoint(3, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_model->editing().hoveredCommentID(), std::optional(comment.id), waitMs);
    // The first still arrives after the hover itself, so it gets a wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(m_model->editing().hoveredStill().has_value(), waitMs);
    QVERIFY(still->isShown());
    QVERIFY(!still->image().isNull());
    // Above the strip, over the picture, on top of the player.
    const QRect stripInArea(strip.mapTo(m_area, QPoint(0, 0)), strip.size());
    // bottom() is the last row inside the still, hence the 1. With the strip's top at 300 the
    // still's last row is 287, which leaves 12 free rows between them.
    QCOMPARE(still->geometry().bottom() + 1, stripInArea.top() - 12);
    // The view's geometry is relative to the player block and the still's to the area, so the view
    // is shifted by the block's position before the two are compared.
    QVERIFY(m_area->playerView()->geometry().translated(m_area->playerBlock()->pos()).intersects(still->geometry()));
    QVERIFY(m_area->childAt(still->geometry().center()) != still); // it takes no clicks
    // Qt keeps child widgets in stacking order, so the last direct child is the one on top.
    const QList<QWidget *> siblings = m_area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(siblings.constLast(), still);
    QTest::qWait(200);
    WindowTest::grabForReview(*m_window, u"documentwindow-hoverstill"_qs);

    // Off the dot and back: the still comes at once, from the model's cache.
    pointAt(strip, dotOf(strip, 14));
    // Frame 14 lies halfway between the comments on 8 and 20, so the pointer is on the strip but
    // on no dot.
    QTRY_COMPARE(m_model->editing().hoveredCommentID(), std::optional<QUuid>());
    QVERIFY(!still->isShown());
    pointAt(strip, dotOf(strip, 8));
    QTRY_COMPARE(m_model->editing().hoveredCommentID(), std::optional(comment.id));
    // Checked without a retry, unlike the first time: a still that had to be made again would not
    // be there yet.
    QVERIFY(m_model->editing().hoveredStill().has_value());
    QVERIFY(still->isShown());

    // Leaving the strip clears the hover.
    pointAt(strip, QPoint(strip.width() / 2, -60));
    // The pointer now stands 60 pixels above the strip, outside its rectangle, so the hover has to
    // end by the strip's leave event.
    QTRY_COMPARE(m_model->editing().hoveredCommentID(), std::optional<QUuid>());
    QVERIFY(!still->isShown());
}

// Closing only hides the window. m_window still owns it, so m_area can be examined here until
// cleanup() destroys both.
void VideoAreaGLTest::closingTheWindowLetsThePlayerGo()
{
    QVERIFY(m_window->close());
    // The source may go only after close() has returned, so this waits. The checks below rely on
    // it being gone.
    QTRY_VERIFY(!m_model->hasSource());
    QCOMPARE(m_model->playerController(), nullptr);
    // No view (and so no GL context) outlives the player; the placeholder stands in.
    QCOMPARE(m_area->playerView(), nullptr);
    QCOMPARE(m_area->playerBlock()->content(), m_area->placeholder());
    QVERIFY(m_area->isHidden());
}

// The application has to exist before the test object, which holds a window, and has to outlive
// it. Local variables are destroyed in reverse order, which keeps this.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WindowTest::prepareApplication();
    VideoAreaGLTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gl_videoarea.moc"
