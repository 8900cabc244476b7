/*
 * Tabulates the marker strip's arithmetic: frame to x and back, the comment under the pointer, and
 * the size and place of the still above a dot. A function ending in _data fills rows, which Qt
 * Test feeds one by one to the slot of the same name. Comments are passed in frame order, and
 * where dots tie the later one wins. The functions are called directly with plain numbers, so no
 * window or application object is needed.
 */
#include "views/markerstripgeometry.h"

#include <QTest>

#include <limits>

using namespace MarkerStrip;

namespace {

QList<ReviewComment> commentsOn(const QList<qint64> &frames)
{
    QList<ReviewComment> comments;
    for (const qint64 frame : frames) {
        ReviewComment comment;
        // Taken before the append, so it equals the comment's position in the list, counted from
        // 0.
        comment.index = comments.size();
        comment.frame = frame;
        comments.append(comment);
    }
    return comments;
}

using Index = std::optional<qsizetype>;

} // namespace

class MarkerStripGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void xOfFrame_data();
    void xOfFrame();
    void frameAt_data();
    void frameAt();
    void hover_data();
    void hover();
    void clickTakesTheTopmostDot();
    void stillWidth_data();
    void stillWidth();
    void stillOffset_data();
    void stillOffset();
};

void MarkerStripGeometryTest::xOfFrame_data()
{
    // The column, the streamed value and the fetch must name the same type, hence the explicit
    // qint64 around the literals.
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("totalFrames");
    QTest::addColumn<double>("x");
    QTest::newRow("first frame") << qint64(0) << qint64(100) << 0.0;
    // 50 / 100 of the 600 pixels passed by the test. Frames outside 0 to 100 are held to the ends,
    // and a length of zero or less gives 0 instead of a division.
    QTest::newRow("middle") << qint64(50) << qint64(100) << 300.0;
    QTest::newRow("the end frame") << qint64(100) << qint64(100) << 600.0;
    QTest::newRow("past the end") << qint64(250) << qint64(100) << 600.0;
    QTest::newRow("negative") << qint64(-7) << qint64(100) << 0.0;
    QTest::newRow("no frames") << qint64(40) << qint64(0) << 0.0;
    QTest::newRow("negative length") << qint64(40) << qint64(-5) << 0.0;
}

void MarkerStripGeometryTest::xOfFrame()
{
    QFETCH(qint64, frame);
    QFETCH(qint64, totalFrames);
    QFETCH(double, x);
    // For doubles this comparison allows a tiny relative error, but an expected 0.0 has to be met
    // exactly.
    QCOMPARE(MarkerStrip::xOfFrame(frame, totalFrames, 600.0), x);
}

void MarkerStripGeometryTest::frameAt_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<qint64>("totalFrames");
    QTest::addColumn<qint64>("frame");
    QTest::newRow("left end") << 0.0 << 600.0 << qint64(101) << qint64(0);
    // One more than the last frame number, 100: frameAt does not hold its result to existing
    // frames.
    QTest::newRow("right end asks for totalFrames") << 600.0 << 600.0 << qint64(101) << qint64(101);
    // 300 / 600 * 101 is 50.5. Rounding half to even would give 50 instead.
    QTest::newRow("half of 101 rounds away from zero") << 300.0 << 600.0 << qint64(101) << qint64(51);
    QTest::newRow("left of the strip") << -30.0 << 600.0 << qint64(101) << qint64(0);
    QTest::newRow("right of the strip") << 900.0 << 600.0 << qint64(101) << qint64(101);
    // A width that cannot be divided by gives frame 0, wherever x is.
    QTest::newRow("zero width") << 10.0 << 0.0 << qint64(101) << qint64(0);
    QTest::newRow("negative width") << 10.0 << -5.0 << qint64(101) << qint64(0);
    QTest::newRow("no frames") << 300.0 << 600.0 << qint64(0) << qint64(0);
}

void MarkerStripGeometryTest::frameAt()
{
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(qint64, totalFrames);
    QFETCH(qint64, frame);
    QCOMPARE(MarkerStrip::frameAt(x, width, totalFrames), frame);
}

void MarkerStripGeometryTest::hover_data()
{
    // 512 wide over 512 frames: a frame is one pixel, and every x is exact in binary.
    QTest::addColumn<QList<qint64>>("frames");
    QTest::addColumn<double>("x");
    QTest::addColumn<Index>("hovered");
    QTest::newRow("no comments") << QList<qint64>{} << 100.0 << Index();
    QTest::newRow("on the dot") << QList<qint64>{100} << 100.0 << Index(0);
    // The reach of 8 pixels includes its limit, as the next row shows from the other side.
    QTest::newRow("8.0 away hovers") << QList<qint64>{100} << 108.0 << Index(0);
    QTest::newRow("8.01 away does not") << QList<qint64>{100} << 108.01 << Index();
    QTest::newRow("8.01 away on the left") << QList<qint64>{100} << 91.99 << Index();
    // x is 6 from the first dot and 4 from the second, so both are in reach and distance decides.
    QTest::newRow("the nearer of two") << QList<qint64>{100, 110} << 106.0 << Index(1);
    QTest::newRow("equally near: the later, drawn on top") << QList<qint64>{100, 110} << 105.0 << Index(1);
    QTest::newRow("one frame: the one on top") << QList<qint64>{200, 200} << 201.0 << Index(1);
    QTest::newRow("one frame left of x: the one on top") << QList<qint64>{50, 200, 200, 200, 300} << 203.0 << Index(3);
    // Coming from the left, the first dot at 200 is index 1. A search has to go on through the
    // equal frames to reach index 3.
    QTest::newRow("one frame right of x: the one on top") << QList<qint64>{50, 200, 200, 200, 300} << 197.0 << Index(3);
    QTest::newRow("left of every dot") << QList<qint64>{100, 200, 300} << 95.0 << Index(0);
    QTest::newRow("right of every dot") << QList<qint64>{100, 200, 300, 300} << 305.0 << Index(3);
    // 190 is 7 away and 205 is 8 away, so the earlier comment wins although both are in reach.
    QTest::newRow("the nearer of the two around x") << QList<qint64>{10, 190, 205, 400} << 197.0 << Index(1);
}

void MarkerStripGeometryTest::hover()
{
    QFETCH(QList<qint64>, frames);
    QFETCH(double, x);
    QFETCH(Index, hovered);
    QCOMPARE(hoveredComment(commentsOn(frames), x, 512, 512.0), hovered);
}

void MarkerStripGeometryTest::clickTakesTheTopmostDot()
{
    // Two comments on one frame: hover and click both take the later (drawn on top).
    const QList<ReviewComment> comments = commentsOn({50, 200, 200});
    QCOMPARE(hoveredComment(comments, 200.0, 512, 512.0), Index(2));
    // Unlike hover, a click also has a y; 8.0 is the height of the dot's centre.
    QCOMPARE(commentAtPoint(comments, 200.0, 8.0, 512, 512.0), Index(2));
    // The hit area is the dot's 16-pixel circle, not its square.
    QCOMPARE(commentAtPoint(comments, 50.0 + 8.0, 8.0, 512, 512.0), Index(0));
    // 7 across and 7 up from the centre is about 9.9 away: outside the radius of 8, yet inside the
    // square around the circle.
    QCOMPARE(commentAtPoint(comments, 50.0 + 7.0, 1.0, 512, 512.0), Index());
    QCOMPARE(commentAtPoint(comments, 400.0, 8.0, 512, 512.0), Index());
}

void MarkerStripGeometryTest::stillWidth_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("width");
    // A ratio that is not a positive finite number falls back to the 16:9 width.
    QTest::newRow("zero") << 0.0 << 135;
    QTest::newRow("negative") << -1.5 << 135;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 135;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 135;
    // The width is the height of 76 times the ratio, rounded to the nearest pixel: 135.1 gives
    // 135, 101.3 gives 101 and 42.75 gives 43.
    QTest::newRow("16:9") << 16.0 / 9.0 << 135;
    QTest::newRow("4:3") << 4.0 / 3.0 << 101;
    QTest::newRow("portrait 9:16") << 9.0 / 16.0 << 43;
}

void MarkerStripGeometryTest::stillWidth()
{
    QFETCH(double, ratio);
    QFETCH(int, width);
    QCOMPARE(MarkerStrip::stillWidth(ratio), width);
    // The expected widths are worked out from this height, so a change to it calls for new rows.
    QCOMPARE(stillHeight, 76);
}

void MarkerStripGeometryTest::stillOffset_data()
{
    QTest::addColumn<double>("dotX");
    QTest::addColumn<double>("stripWidth");
    QTest::addColumn<double>("offset");
    QTest::newRow("near the left end") << 10.0 << 600.0 << 0.0;
    // Centring puts the left edge at 595 - 67.5 = 527.5, which is held to 600 - 135 = 465 so that
    // the still ends with the strip.
    QTest::newRow("near the right end") << 595.0 << 600.0 << 465.0;
    QTest::newRow("centred over the dot") << 300.0 << 600.0 << 232.5;
    // Here the right-hand limit is 100 - 135 = -35, below the left-hand one, and the left-hand
    // limit of 0 has to win.
    QTest::newRow("strip narrower than the still") << 50.0 << 100.0 << 0.0;
}

void MarkerStripGeometryTest::stillOffset()
{
    QFETCH(double, dotX);
    QFETCH(double, stripWidth);
    QFETCH(double, offset);
    QCOMPARE(MarkerStrip::stillOffset(dotX, 135.0, stripWidth), offset);
}

QTEST_APPLESS_MAIN(MarkerStripGeometryTest)
#include "tst_markerstripgeometry.moc"
