/*
 * Checks exact fractions, the frame rates built on them, and the conversions between frame
 * numbers, timecode text and seconds. A rate is a Rational with a label; timecode counts with its
 * nominal rate, the whole number of frames in a timecode second. Many tables choose a rate by its
 * index in FrameRate::all(), whose order standardRates pins down. Timecode text is read both
 * directly and through StoredTimecode, and the two routes must agree.
 */
#include "review/framerate.h"
#include "review/rational.h"
#include "review/readertext.h"
#include "review/timecode.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <stdexcept>

using Int64Limits = std::numeric_limits<qint64>;

class TimecodeTest : public QObject
{
    Q_OBJECT

private slots:
    void rationalNormalizes_data();
    void rationalNormalizes();
    void rationalRefusesWhatCannotBeBuilt();
    void fcpxmlString_data();
    void fcpxmlString();

    void standardRates();
    void detectedRate_data();
    void detectedRate();
    void rateEqualityIncludesLabel();
    void nominalRate_data();
    void nominalRate();

    void timecodeText_data();
    void timecodeText();
    void timecodeFrame_data();
    void timecodeFrame();
    void roundTripOverHundredHours();
    void dropFrameTimecode_data();
    void dropFrameTimecode();
    void secondsToFrames_data();
    void secondsToFrames();
};

void TimecodeTest::rationalNormalizes_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("d");
    QTest::addColumn<qint64>("expectedN");
    QTest::addColumn<qint64>("expectedD");
    QTest::newRow("already reduced") << qint64(24000) << qint64(1001) << qint64(24000) << qint64(1001);
    QTest::newRow("reduces") << qint64(125) << qint64(10) << qint64(25) << qint64(2);
    // Zero has the single form 0/1, whatever denominator it came with.
    QTest::newRow("zero") << qint64(0) << qint64(1000) << qint64(0) << qint64(1);
    // The common factor 3 leaves 1/-2, and the sign then moves to the numerator, so that the
    // denominator stays positive.
    QTest::newRow("negative denominator") << qint64(3) << qint64(-6) << qint64(-1) << qint64(2);
    QTest::newRow("both negative") << qint64(-4) << qint64(-8) << qint64(1) << qint64(2);
    // The magnitude 2^63 does not fit in a qint64, so the reduction cannot begin by negating the
    // numerator. Dividing by 2 gives -2^62 over 1, which fits.
    QTest::newRow("most negative numerator")
        << Int64Limits::min() << qint64(2) << Int64Limits::min() / 2 << qint64(1);
}

void TimecodeTest::rationalNormalizes()
{
    QFETCH(qint64, n);
    QFETCH(qint64, d);
    QFETCH(qint64, expectedN);
    QFETCH(qint64, expectedD);
    const Rational r(n, d);
    QCOMPARE(r.numerator(), expectedN);
    QCOMPARE(r.denominator(), expectedD);
    // The throwing constructor and the optional-returning make must normalize alike.
    QCOMPARE(Rational::make(n, d), std::optional<Rational>(r));
}

void TimecodeTest::rationalRefusesWhatCannotBeBuilt()
{
    QVERIFY(!Rational::make(1, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Rational(1, 0));
    // Normalizing would negate the most negative value.
    QVERIFY(!Rational::make(1, Int64Limits::min()));
    QVERIFY(!Rational::make(Int64Limits::min(), -1));
    // The common factor 2^63 cancels before any sign has to move, leaving 1/1. Refusing every
    // fraction that contains the most negative value would therefore be too strict.
    QCOMPARE(Rational::make(Int64Limits::min(), Int64Limits::min()), std::optional<Rational>(Rational(1, 1)));
}

void TimecodeTest::fcpxmlString_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("d");
    QTest::addColumn<QString>("expected");
    // 0/7 normalizes to 0/1, and a denominator of 1 is left out of the text, as in 48/2, which is
    // written 24s.
    QTest::newRow("zero") << qint64(0) << qint64(7) << QStringLiteral("0s");
    QTest::newRow("whole") << qint64(48) << qint64(2) << QStringLiteral("24s");
    QTest::newRow("fraction") << qint64(1001) << qint64(24000) << QStringLiteral("1001/24000s");
    QTest::newRow("negative") << qint64(-3) << qint64(2) << QStringLiteral("-3/2s");
}

void TimecodeTest::fcpxmlString()
{
    QFETCH(qint64, n);
    QFETCH(qint64, d);
    QFETCH(QString, expected);
    QCOMPARE(Rational(n, d).fcpxmlString(), expected);
}

void TimecodeTest::standardRates()
{
    // The order matters beyond this test, since other tables use the index: 0 is 23.976, 2 is 25,
    // 3 is 29.97 and 6 is 59.94.
    const QList<FrameRate> &all = FrameRate::all();
    const QStringList labels{u"23.976"_qs, u"24"_qs, u"25"_qs, u"29.97"_qs, u"30"_qs, u"50"_qs, u"59.94"_qs, u"60"_qs};
    const QStringList codes{u"2398"_qs, u"24"_qs, u"25"_qs, u"2997"_qs, u"30"_qs, u"50"_qs, u"5994"_qs, u"60"_qs};
    QCOMPARE(all.size(), 8);
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].label(), labels[i]);
        QCOMPARE(all[i].fcpxmlRateCode(), std::optional<QString>(codes[i]));
    }
    // The fractional rates are exact ratios over 1001; their labels are only rounded names for
    // them.
    QCOMPARE(all[0].framesPerSecond(), Rational(24000, 1001));
    QCOMPARE(all[6].framesPerSecond(), Rational(60000, 1001));
    QCOMPARE(FrameRate::defaultRate(), all[1]);
    QCOMPARE(FrameRate(), all[1]);
    // A standard speed under another label has no rate code.
    QCOMPARE(FrameRate(Rational(25, 1), u"25.0"_qs).fcpxmlRateCode(), std::nullopt);
    // A rate must be above zero. The constructor throws for anything else, while make returns an
    // empty optional.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FrameRate(Rational(0, 1), u"0"_qs));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FrameRate(Rational(-25, 1), u"-25"_qs));
    QVERIFY(!FrameRate::make(Rational(0, 1), u"0"_qs));
}

void TimecodeTest::detectedRate_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("d");
    QTest::addColumn<QString>("label");
    QTest::newRow("24.0") << 24.0 << qint64(24) << qint64(1) << u"24"_qs;
    QTest::newRow("25.001") << 25.001 << qint64(25) << qint64(1) << u"25"_qs;
    QTest::newRow("59.95") << 59.95 << qint64(60000) << qint64(1001) << u"59.94"_qs;
    // 23.99 is nearer to 24 (0.01 away) than to 23.976 (about 0.014 away), yet the earlier rate
    // wins because the first window that contains the value is taken. That window has to stay
    // narrower than about 0.024, or 24.0 would fall into it as well.
    QTest::newRow("23.99 snaps to the first window") << 23.99 << qint64(24000) << qint64(1001) << u"23.976"_qs;
    QTest::newRow("29.99 snaps to 29.97") << 29.99 << qint64(30000) << qint64(1001) << u"29.97"_qs;
    QTest::newRow("23.976 measured") << 23.976023976 << qint64(24000) << qint64(1001) << u"23.976"_qs;
    // A speed outside the standard windows is rounded to thousandths and reduced: 12.5 becomes
    // 12500/1000, then 25/2.
    QTest::newRow("12.5") << 12.5 << qint64(25) << qint64(2) << u"12.5"_qs;
    QTest::newRow("14.985") << 14.985 << qint64(2997) << qint64(200) << u"14.985"_qs;
    // Fraction and label round separately. 123.4567 becomes 123457 thousandths, and the label
    // keeps six significant digits.
    QTest::newRow("six significant digits") << 123.4567 << qint64(123457) << qint64(1000) << u"123.457"_qs;
    // The fraction is exact, 1000125/1000 = 8001/8. The label has room for only two decimals, and
    // 1000.125 lies midway between 1000.12 and 1000.13, so the even last digit is chosen.
    QTest::newRow("label ties round to even") << 1000.125 << qint64(8001) << qint64(8) << u"1000.12"_qs;
    QTest::newRow("exponent form") << 1234567.0 << qint64(1234567) << qint64(1) << u"1.23457e+06"_qs;
    QTest::newRow("zero") << 0.0 << qint64(24) << qint64(1) << u"24"_qs;
    QTest::newRow("negative") << -25.0 << qint64(24) << qint64(1) << u"24"_qs;
    // 0.0004 is 0.4 thousandths and rounds to 0, which cannot be a rate, so the default of 24 is
    // used as it is for zero itself.
    QTest::newRow("below a thousandth") << 0.0004 << qint64(24) << qint64(1) << u"24"_qs;
    QTest::newRow("nan") << std::nan("") << qint64(24) << qint64(1) << u"24"_qs;
    QTest::newRow("infinite") << HUGE_VAL << qint64(24) << qint64(1) << u"24"_qs;
    // 1e17 is finite, but its 1e20 thousandths exceed the largest qint64, about 9.2e18.
    QTest::newRow("too large for thousandths") << 1e17 << qint64(24) << qint64(1) << u"24"_qs;
}

void TimecodeTest::detectedRate()
{
    QFETCH(double, fps);
    QFETCH(qint64, n);
    QFETCH(qint64, d);
    QFETCH(QString, label);
    const FrameRate rate = FrameRate::fromDetectedFPS(fps);
    QCOMPARE(rate.framesPerSecond(), Rational(n, d));
    QCOMPARE(rate.label(), label);
}

void TimecodeTest::rateEqualityIncludesLabel()
{
    QVERIFY(FrameRate(Rational(25, 1), u"25"_qs) != FrameRate(Rational(25, 1), u"25.0"_qs));
    // 50/2 is reduced to 25/1 when it is built, so only the reduced value and the label decide
    // equality.
    QVERIFY(FrameRate(Rational(50, 2), u"25"_qs) == FrameRate::all()[2]);
}

void TimecodeTest::nominalRate_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("d");
    QTest::addColumn<qint64>("nominal");
    QTest::newRow("23.976") << qint64(24000) << qint64(1001) << qint64(24);
    QTest::newRow("29.97") << qint64(30000) << qint64(1001) << qint64(30);
    QTest::newRow("59.94") << qint64(60000) << qint64(1001) << qint64(60);
    QTest::newRow("25") << qint64(25) << qint64(1) << qint64(25);
    // 0.5 gives 1 and not 0, which could not serve as a count of frames per second.
    QTest::newRow("half a frame per second") << qint64(1) << qint64(2) << qint64(1);
    // Doubling the numerator to round would overflow here, and a double cannot hold this value
    // exactly.
    QTest::newRow("largest") << Int64Limits::max() << qint64(1) << Int64Limits::max();
}

void TimecodeTest::nominalRate()
{
    QFETCH(qint64, n);
    QFETCH(qint64, d);
    QFETCH(qint64, nominal);
    QCOMPARE(FrameRate(Rational(n, d), u"x"_qs).nominalRate(), nominal);
}

void TimecodeTest::timecodeText_data()
{
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<QString>("expected");
    // 911 = 36 * 25 + 11, hence 36 seconds and 11 frames.
    QTest::newRow("911 at 25") << qint64(911) << 2 << u"00:00:36:11"_qs;
    // 86400 / 24 = 3600 timecode seconds. The count uses the nominal 24, so this hour lasts 3603.6
    // seconds of real time.
    QTest::newRow("86400 at 23.976") << qint64(86400) << 0 << u"01:00:00:00"_qs;
    QTest::newRow("zero") << qint64(0) << 3 << u"00:00:00:00"_qs;
    QTest::newRow("59.94 counts 60") << qint64(60) << 6 << u"00:00:01:00"_qs;
    // 1800 / 30 is exactly one minute. Drop-frame counting would skip two numbers here and show
    // frame 02.
    QTest::newRow("29.97 never drops") << qint64(1800) << 3 << u"00:01:00:00"_qs;
    QTest::newRow("hours not wrapped") << qint64(360000) * 25 << 2 << u"100:00:00:00"_qs;
    // Integer division truncates toward zero, so -26 splits into -1 second and -1 frame, each with
    // its own sign. Such text does not go back in: frameFromTimecode refuses negative fields.
    QTest::newRow("negative keeps the sign") << qint64(-26) << 2 << u"00:00:-1:-1"_qs;
    QTest::newRow("negative fields are not padded") << -((qint64(12) * 3600 + 61) * 25 + 13) << 2
                                                    << u"-12:-1:-1:-13"_qs;
}

void TimecodeTest::timecodeText()
{
    QFETCH(qint64, frame);
    QFETCH(int, rateIndex);
    QFETCH(QString, expected);
    QCOMPARE(timecodeString(frame, FrameRate::all()[rateIndex]), expected);
}

void TimecodeTest::timecodeFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("nominal");
    QTest::addColumn<std::optional<qint64>>("expected");
    const auto none = std::optional<qint64>();
    QTest::newRow("plain") << u"00:00:36:11"_qs << qint64(25) << std::optional<qint64>(911);
    // Frames run from 0 to the nominal rate less one, so 25 is already too many at 25.
    QTest::newRow("frames at the rate") << u"00:00:00:25"_qs << qint64(25) << none;
    QTest::newRow("minutes 60") << u"00:60:00:00"_qs << qint64(25) << none;
    QTest::newRow("seconds 60") << u"00:00:60:00"_qs << qint64(25) << none;
    QTest::newRow("one-digit fields") << u"0:0:3:4"_qs << qint64(25) << std::optional<qint64>(79);
    QTest::newRow("semicolon is no separator") << u"00:00:01;00"_qs << qint64(25) << none;
    // Empty pieces are skipped before the fields are counted, which leaves the four that are
    // required: 3600 * 25 = 90000.
    QTest::newRow("empty pieces dropped") << u"01::00:00:00"_qs << qint64(25) << std::optional<qint64>(90000);
    QTest::newRow("leading colon") << u":01:00:00:00"_qs << qint64(25) << std::optional<qint64>(90000);
    // 1:02:03 is 3723 seconds, and 3723 * 25 + 4 = 93079.
    QTest::newRow("plus sign") << u"+1:02:03:04"_qs << qint64(25) << std::optional<qint64>(93079);
    QTest::newRow("minus zero hours") << u"-0:00:00:00"_qs << qint64(25) << std::optional<qint64>(0);
    QTest::newRow("negative hours") << u"-1:00:00:00"_qs << qint64(25) << none;
    QTest::newRow("negative frames") << u"00:00:00:-1"_qs << qint64(25) << none;
    QTest::newRow("leading space") << u" 01:00:00:00"_qs << qint64(25) << none;
    QTest::newRow("trailing space") << u"01:00:00:00 "_qs << qint64(25) << none;
    QTest::newRow("five pieces") << u"01:00:00:00:00"_qs << qint64(25) << none;
    QTest::newRow("three pieces") << u"01:00:00"_qs << qint64(25) << none;
    QTest::newRow("empty") << QString() << qint64(25) << none;
    QTest::newRow("sign alone") << u"+:00:00:00"_qs << qint64(25) << none;
    QTest::newRow("non-ASCII digit") << u"0\u0661:00:00:00"_qs << qint64(25) << none;
    QTest::newRow("hours beyond 64 bits") << u"99999999999999999999:00:00:00"_qs << qint64(25) << none;
    // Unlike the row above, the hours can be read here; it is their conversion that overflows,
    // since 4e17 * 3600 is about 1.4e21.
    QTest::newRow("frame beyond 64 bits") << u"400000000000000000:00:00:00"_qs << qint64(25) << none;
    // The clock part is 368934881474191032 seconds. Times 25 that is 9223372036854775800, and the
    // 7 frames reach the largest qint64 exactly.
    QTest::newRow("largest that fits") << u"102481911520608:37:12:07"_qs << qint64(25)
                                        << std::optional<qint64>(Int64Limits::max());
    QTest::newRow("one past the largest") << u"102481911520608:37:12:08"_qs << qint64(25) << none;
    QTest::newRow("59.94 frame 59") << u"00:00:00:59"_qs << qint64(60) << std::optional<qint64>(59);
    // 4294967296 is 2^32. Cut to 32 bits it would be 0 and pass as a valid frame.
    QTest::newRow("frames beyond 32 bits") << u"00:00:00:4294967296"_qs << qint64(25) << none;
    // The hours give 9223372036854774000 seconds and the remaining 1808 lead to 2^63, one too
    // many. The overflow is in the sum of seconds, before the rate comes in.
    QTest::newRow("clock seconds beyond 64 bits") << u"2562047788015215:30:08:00"_qs << qint64(25) << none;
}

void TimecodeTest::timecodeFrame()
{
    QFETCH(QString, text);
    QFETCH(qint64, nominal);
    QFETCH(std::optional<qint64>, expected);
    // Only 25 and 60 are meant for the nominal column: any value but 60 selects the 25 rate, while
    // stored.frame below uses the number itself.
    const FrameRate rate = nominal == 60 ? FrameRate::all()[6] : FrameRate::all()[2];
    QCOMPARE(frameFromTimecode(text, rate), expected);
    // The form records keep for re-reads gives the same frame, at this rate and every other.
    const auto fields = timecodeFields(text);
    const StoredTimecode stored = StoredTimecode::of(fields);
    QCOMPARE(stored.frame(nominal), expected);
    // Whether a timecode is valid depends on the rate: 00:00:00:25 is refused at 25 but is frame
    // 25 at 30. The stored form must therefore keep the fields, not the outcome at one rate.
    for (const FrameRate &other : FrameRate::all())
        QCOMPARE(stored.frame(other.nominalRate()), fields ? frameFromTimecode(*fields, other.nominalRate()) : std::nullopt);
}

void TimecodeTest::dropFrameTimecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dropFrame");
    QTest::addColumn<bool>("timecodeShaped");
    QTest::newRow("semicolon before the frames") << u"01:00:04;12"_qs << true << true;
    QTest::newRow("semicolons throughout") << u"01;00;04;12"_qs << true << true;
    QTest::newRow("doubled separator") << u"01:00:04;;12"_qs << true << true;
    QTest::newRow("non-drop") << u"01:00:04:12"_qs << false << true;
    // Only the separator before the frames decides. This text is not drop frame, but it still has
    // the shape of a timecode, and its semicolons still keep it from being read as a frame.
    QTest::newRow("semicolon elsewhere only") << u"01;00;04:12"_qs << false << true;
    QTest::newRow("three pieces") << u"00:04;12"_qs << false << false;
    QTest::newRow("five pieces") << u"01:00:04;12;00"_qs << false << false;
    QTest::newRow("not digits") << u"01:00:04;1a"_qs << false << false;
    QTest::newRow("full stop is no separator") << u"01:00:04.12"_qs << false << false;
}

void TimecodeTest::dropFrameTimecode()
{
    QFETCH(QString, text);
    QFETCH(bool, dropFrame);
    QFETCH(bool, timecodeShaped);
    // False does not mean valid non-drop timecode; text that is no timecode at all gives false
    // too.
    QCOMPARE(isDropFrameTimecode(text), dropFrame);
    // The line readers look for both kinds, so that a drop-frame marker is seen and counted.
    QCOMPARE(ReaderText::looksLikeTimecode(text), timecodeShaped);
    const StoredTimecode stored = StoredTimecode::read(text);
    QCOMPARE(stored.isDropFrame(), dropFrame);
    // Drop frame is never read: no rate gives it a frame.
    if (dropFrame) {
        for (const FrameRate &rate : FrameRate::all())
            QCOMPARE(stored.frame(rate.nominalRate()), std::nullopt);
    }
    // Only the row with colons throughout has a frame: 3604 * 30 + 12 = 108132, counted at the
    // nominal 30 of 29.97.
    QCOMPARE(frameFromTimecode(text, FrameRate::all()[3]), text == u"01:00:04:12" ? std::optional<qint64>(108132) : std::nullopt);
}

void TimecodeTest::roundTripOverHundredHours()
{
    // Every frame of the first ten minutes, then a prime stride out past hour 100 so every field
    // position is met; both directions must give back what went in.
    for (const FrameRate &rate : FrameRate::all()) {
        const qint64 perHour = 3600 * rate.nominalRate();
        const qint64 end = 100 * perHour + perHour / 2;
        // A sixth of an hour is ten minutes, walked frame by frame. The loop then jumps 7919
        // frames at a time, up to 100.5 hours.
        for (qint64 frame = 0; frame <= end; frame += frame < perHour / 6 ? 1 : 7919) {
            const QString text = timecodeString(frame, rate);
            const auto back = frameFromTimecode(text, rate);
            // An empty optional is unequal to any frame, so the test stops at the first half and
            // *back is read only when it holds a value.
            if (back != frame || timecodeString(*back, rate) != text)
                QFAIL(qPrintable(u"rate "_qs + rate.label() + u" frame "_qs + QString::number(frame)));
        }
        QCOMPARE(timecodeString(100 * perHour, rate), u"100:00:00:00"_qs);
        QCOMPARE(frameFromTimecode(u"100:00:00:00"_qs, rate), 100 * perHour);
    }
}

void TimecodeTest::secondsToFrames_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::newRow("two seconds at 24") << 2.0 << 1 << std::optional<qint64>(48);
    QTest::newRow("two seconds at 29.97") << 2.0 << 3 << std::optional<qint64>(60);
    QTest::newRow("two seconds at 60") << 2.0 << 7 << std::optional<qint64>(120);
    QTest::newRow("half rounds away from zero") << 2.5 << 2 << std::optional<qint64>(63); // 62.5 frames
    // -62.5 frames become -63, so a negative time mirrors the positive one.
    QTest::newRow("negative half too") << -2.5 << 2 << std::optional<qint64>(-63);
    // 36.44 has no exact binary form, so the product may land a hair beside 911. Rounding absorbs
    // that, where truncating could give 910.
    QTest::newRow("36.44 at 25") << 36.44 << 2 << std::optional<qint64>(911);
    QTest::newRow("not finite") << std::nan("") << 2 << std::optional<qint64>();
    // 1e18 * 25 is beyond the qint64 range, and converting such a double is undefined in C++, so
    // the range has to be checked before the conversion.
    QTest::newRow("beyond 64 bits") << 1e18 << 2 << std::optional<qint64>();
}

void TimecodeTest::secondsToFrames()
{
    QFETCH(double, seconds);
    QFETCH(int, rateIndex);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(framesFromSeconds(seconds, FrameRate::all()[rateIndex]), expected);
}

QTEST_APPLESS_MAIN(TimecodeTest)
#include "tst_timecode.moc"
