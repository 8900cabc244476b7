// The timecode table that the web review page's tests read too, so the page and the
// application are held to the same answers.

#include "review/framerate.h"
#include "review/rational.h"
#include "review/timecode.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

// Each test reads one group of rows from the shared JSON table. A new case is added in that file
// and needs no change here.
class TimecodeCasesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frameToText_data();
    void frameToText();
    void textToFrame_data();
    void textToFrame();
    void secondsToFrame_data();
    void secondsToFrame();

private:
    // A missing group, or one that is not an array, comes back as an empty array and not as an
    // error.
    QJsonArray cases(const QString &group) const { return m_table.value(group).toArray(); }
    FrameRate rate(const QJsonObject &row) const;

    // Filled once by initTestCase, which Qt Test runs before the _data slots that read it.
    QJsonObject m_table;
};

void TimecodeCasesTest::initTestCase()
{
    // The macro has to expand to a string literal, because it is joined to the path at compile
    // time.
    QFile file(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/data/timecode-cases.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_table = QJsonDocument::fromJson(file.readAll()).object();
    // Unparsable JSON and a misspelled group both end up as empty arrays. Without these checks the
    // tables would have no rows and nothing would be compared.
    QVERIFY(!cases(u"frameToText"_qs).isEmpty());
    QVERIFY(!cases(u"textToFrame"_qs).isEmpty());
    QVERIFY(!cases(u"secondsToFrame"_qs).isEmpty());
}

// The table's "rates" object maps a label to a pair, numerator then denominator. A label that is
// not listed gives 0 for both, and Rational throws on a zero denominator.
FrameRate TimecodeCasesTest::rate(const QJsonObject &row) const
{
    const QString label = row.value(u"rate"_qs).toString();
    const QJsonArray fraction = m_table.value(u"rates"_qs).toObject().value(label).toArray();
    return FrameRate(Rational(fraction.at(0).toInteger(), fraction.at(1).toInteger()), label);
}

// Null in the table means that the conversion must refuse. It has to be written out: a key left
// out is undefined, not null, and reads as frame 0.
static std::optional<qint64> optionalFrame(const QJsonValue &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toInteger());
}

void TimecodeCasesTest::frameToText_data()
{
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<QString>("text");
    for (const QJsonValue &value : cases(u"frameToText"_qs)) {
        const QJsonObject row = value.toObject();
        const QString text = row.value(u"text"_qs).toString();
        QTest::addRow("%s at %s", qPrintable(text), qPrintable(row.value(u"rate"_qs).toString()))
            << rate(row) << row.value(u"frame"_qs).toInteger() << text;
    }
}

void TimecodeCasesTest::frameToText()
{
    QFETCH(FrameRate, rate);
    QFETCH(qint64, frame);
    QFETCH(QString, text);
    QCOMPARE(timecodeString(frame, rate), text);
}

void TimecodeCasesTest::textToFrame_data()
{
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("frame");
    for (const QJsonValue &value : cases(u"textToFrame"_qs)) {
        const QJsonObject row = value.toObject();
        const QString text = row.value(u"text"_qs).toString();
        // The quotes keep empty text and outer spaces visible in the row's name.
        QTest::addRow("'%s' at %s", qPrintable(text), qPrintable(row.value(u"rate"_qs).toString()))
            << rate(row) << text << optionalFrame(row.value(u"frame"_qs));
    }
}

void TimecodeCasesTest::textToFrame()
{
    QFETCH(FrameRate, rate);
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, frame);
    QCOMPARE(frameFromTimecode(text, rate), frame);
}

void TimecodeCasesTest::secondsToFrame_data()
{
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<std::optional<qint64>>("frame");
    for (const QJsonValue &value : cases(u"secondsToFrame"_qs)) {
        const QJsonObject row = value.toObject();
        const double seconds = row.value(u"seconds"_qs).toDouble();
        QTest::addRow("%g s at %s", seconds, qPrintable(row.value(u"rate"_qs).toString()))
            << rate(row) << seconds << optionalFrame(row.value(u"frame"_qs));
    }
}

void TimecodeCasesTest::secondsToFrame()
{
    QFETCH(FrameRate, rate);
    QFETCH(double, seconds);
    QFETCH(std::optional<qint64>, frame);
    // Compares whole frames, so the rounding of seconds must match the table exactly, with no
    // tolerance.
    QCOMPARE(framesFromSeconds(seconds, rate), frame);
}

QTEST_APPLESS_MAIN(TimecodeCasesTest)
#include "tst_timecodecases.moc"
