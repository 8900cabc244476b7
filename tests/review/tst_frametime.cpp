/*
 * Checks conversions between frame numbers and times against exact results, so a rounding slip or
 * a 64-bit overflow shows up as a failing row. Qt Test pairs each slot with the _data slot of the
 * same name, fills the table first and then calls the slot once per row. Times are fractions of a
 * second or whole microseconds, with no floating point. An empty optional is the expected answer
 * when the rate isn't positive or the result doesn't fit.
 */
#include "review/frametime.h"

#include <QTest>

#include <limits>

namespace {
constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();
const Rational ntsc24(24000, 1001);
const Rational ntsc30(30000, 1001);
} // namespace

class FrameTimeTest : public QObject
{
    Q_OBJECT

private slots:
    void frameStart_data();
    void frameStart();
    void frameStartText_data();
    void frameStartText();
    void frameAt_data();
    void frameAt();
    void isAfter_data();
    void isAfter();
    void latestPictureStart_data();
    void latestPictureStart();
};

void FrameTimeTest::frameStart_data()
{
    // The << values of a row must follow the column order, and QFETCH finds columns by these
    // names. A mismatch shows only at run time.
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<Rational>("rate");
    QTest::addColumn<std::optional<Rational>>("time");
    using Time = std::optional<Rational>;
    // A frame starts at frame / rate seconds: 15 * 1001 / 30000 = 15015 / 30000, reduced to 1001 /
    // 2000.
    QTest::newRow("15 at 29.97") << qint64(15) << ntsc30 << Time(Rational(1001, 2000));
    QTest::newRow("48 at 24") << qint64(48) << Rational(24, 1) << Time(Rational(2, 1));
    QTest::newRow("zero") << qint64(0) << ntsc24 << Time(Rational(0, 1));
    QTest::newRow("before the start") << qint64(-1) << ntsc24 << Time(Rational(-1001, 24000));
    QTest::newRow("largest at 24") << largest << Rational(24, 1) << Time(Rational(largest, 24));
    // The product passes 64 bits, the reduced time does not.
    QTest::newRow("reduced below 64 bits") << qint64(24000) * (qint64(1) << 40) << ntsc24
                                           << Time(Rational(qint64(1001) << 40, 1));
    // largest * 1001 shares no factor with 24000, so its numerator stays beyond 64 bits. The
    // smallest frame does reduce, to a denominator of 375, but still doesn't fit.
    QTest::newRow("largest at 23.976") << largest << ntsc24 << Time();
    QTest::newRow("smallest at 23.976") << smallest << ntsc24 << Time();
    QTest::newRow("rate zero") << qint64(1) << Rational(0, 1) << Time();
    QTest::newRow("rate negative") << qint64(1) << Rational(-24, 1) << Time();
}

void FrameTimeTest::frameStart()
{
    QFETCH(qint64, frame);
    QFETCH(Rational, rate);
    QFETCH(std::optional<Rational>, time);
    QCOMPARE(FrameTime::frameStart(frame, rate), time);
}

void FrameTimeTest::frameStartText_data()
{
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<Rational>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << ntsc30 << u"0"_qs;
    QTest::newRow("whole seconds") << qint64(48) << Rational(24, 1) << u"2"_qs;
    QTest::newRow("reduced") << qint64(15) << ntsc30 << u"1001/2000"_qs;
    QTest::newRow("negative") << qint64(-1) << ntsc30 << u"-1001/30000"_qs;
    // The text has a value where frameStart gives an empty one for the same input, so it can't be
    // built from frameStart's result.
    QTest::newRow("largest") << largest << ntsc24 << u"9232595408891630582807/24000"_qs;
    QTest::newRow("smallest") << smallest << ntsc24 << u"-144259303263931727872/375"_qs;
}

void FrameTimeTest::frameStartText()
{
    QFETCH(qint64, frame);
    QFETCH(Rational, rate);
    QFETCH(QString, text);
    QCOMPARE(FrameTime::frameStartText(frame, rate), text);
}

void FrameTimeTest::frameAt_data()
{
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<Rational>("rate");
    QTest::addColumn<std::optional<qint64>>("frame");
    using Frame = std::optional<qint64>;
    QTest::newRow("zero") << qint64(0) << Rational(25, 1) << Frame(0);
    // Frame 29 starts at 29 * 40000 = 1160000 µs.
    QTest::newRow("exact start") << qint64(1160000) << Rational(25, 1) << Frame(29);
    // Up to a millisecond early still counts as the frame.
    QTest::newRow("1 ms early") << qint64(1159000) << Rational(25, 1) << Frame(29);
    QTest::newRow("more than 1 ms early") << qint64(1158999) << Rational(25, 1) << Frame(28);
    QTest::newRow("late in the frame") << qint64(1198999) << Rational(25, 1) << Frame(29);
    // Frame 1 starts at 33366.67 µs. Less the 1000 µs tolerance that is 32366.67, so the answer
    // changes between 32366 and 32367.
    QTest::newRow("29.97 below tolerance") << qint64(32366) << ntsc30 << Frame(0);
    QTest::newRow("29.97 within tolerance") << qint64(32367) << ntsc30 << Frame(1);
    QTest::newRow("29.97 container ms") << qint64(33000) << ntsc30 << Frame(1);
    // At 1000 fps a quarter frame (250 µs) is shorter than 1 ms.
    QTest::newRow("quarter frame early") << qint64(4750) << Rational(1000, 1) << Frame(5);
    QTest::newRow("more than a quarter frame early") << qint64(4749) << Rational(1000, 1) << Frame(4);
    QTest::newRow("just before zero") << qint64(-1) << Rational(25, 1) << Frame(0);
    // The tolerance is added before rounding down: -1001 + 1000 = -1 µs, which lies in frame -1.
    // Truncating toward zero would give 0.
    QTest::newRow("negative rounds down") << qint64(-1001) << Rational(25, 1) << Frame(-1);
    QTest::newRow("negative past a frame") << qint64(-41001) << Rational(25, 1) << Frame(-2);
    // The frame fits in 64 bits although the largest time plus the tolerance doesn't.
    QTest::newRow("largest time") << largest << ntsc24 << Frame(221139789095419);
    QTest::newRow("smallest time") << smallest << ntsc30 << Frame(-276424736369274);
    QTest::newRow("frame beyond 64 bits") << largest << Rational(largest, 1) << Frame();
    QTest::newRow("rate zero") << qint64(1000) << Rational(0, 1) << Frame();
}

void FrameTimeTest::frameAt()
{
    QFETCH(qint64, microseconds);
    QFETCH(Rational, rate);
    QFETCH(std::optional<qint64>, frame);
    QCOMPARE(FrameTime::frameAt(microseconds, rate), frame);
}

void FrameTimeTest::isAfter_data()
{
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<Rational>("seconds");
    QTest::addColumn<bool>("after");
    QTest::newRow("equal") << qint64(1) << Rational(1, 1000000) << false;
    QTest::newRow("one later") << qint64(2) << Rational(1, 1000000) << true;
    // 1001/30000 s is 33366.67 µs. Rounding it to 33367 would make the next row equal, and so
    // false.
    QTest::newRow("within a microsecond before") << qint64(33366) << Rational(1001, 30000) << false;
    QTest::newRow("within a microsecond after") << qint64(33367) << Rational(1001, 30000) << true;
    QTest::newRow("before zero") << qint64(-1) << Rational(0, 1) << false;
    QTest::newRow("after a negative time") << qint64(0) << Rational(-1, 3) << true;
    // In a common unit one side is largest * 1000000, beyond 64 bits; a wrapped product could flip
    // the answer.
    QTest::newRow("largest") << largest << Rational(largest, 1) << false;
    QTest::newRow("smallest") << smallest << Rational(smallest, 1) << true;
}

void FrameTimeTest::isAfter()
{
    QFETCH(qint64, microseconds);
    QFETCH(Rational, seconds);
    QFETCH(bool, after);
    QCOMPARE(FrameTime::isAfter(microseconds, seconds), after);
}

void FrameTimeTest::latestPictureStart_data()
{
    QTest::addColumn<Rational>("time");
    QTest::addColumn<Rational>("rate");
    QTest::addColumn<std::optional<Rational>>("latest");
    using Time = std::optional<Rational>;
    // The margin added is 5 ms or half a frame, whichever is shorter. Half a frame is 20 ms here,
    // so 0 becomes 1/200.
    QTest::newRow("5 ms at 25") << Rational(0, 1) << Rational(25, 1) << Time(Rational(1, 200));
    QTest::newRow("5 ms at 29.97") << Rational(1001, 2000) << ntsc30 << Time(Rational(1011, 2000));
    // Both limits meet at this rate: half a frame is exactly 5 ms.
    QTest::newRow("5 ms at 100") << Rational(1, 1) << Rational(100, 1) << Time(Rational(201, 200));
    // A frame lasts 1001/120000 s, so half of it is about 4.17 ms and replaces the 5 ms.
    QTest::newRow("half a frame at 119.88") << Rational(0, 1) << Rational(120000, 1001)
                                            << Time(Rational(1001, 240000));
    QTest::newRow("negative time") << Rational(-1, 25) << Rational(25, 1) << Time(Rational(-7, 200));
    // Adding 1/200 needs the numerator 200 * largest + 1, which can't be reduced to fit.
    QTest::newRow("beyond 64 bits") << Rational(largest, 1) << Rational(25, 1) << Time();
}

void FrameTimeTest::latestPictureStart()
{
    QFETCH(Rational, time);
    QFETCH(Rational, rate);
    QFETCH(std::optional<Rational>, latest);
    QCOMPARE(FrameTime::latestPictureStart(time, rate), latest);
}

QTEST_APPLESS_MAIN(FrameTimeTest)
#include "tst_frametime.moc"
