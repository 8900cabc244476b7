#include "export/textout.h"

#include <QTest>

#include <limits>

// The buffer is written through a raw pointer and moved to a larger one while it grows, so every
// test compares with the same text built by QString.
class TextOutTest : public QObject
{
    Q_OBJECT

private slots:
    void growsToAnyLength_data();
    void growsToAnyLength();
    void reserveAfterWriting();
    void numbers_data();
    void numbers();
    void emptyText();
};

void TextOutTest::growsToAnyLength_data()
{
    QTest::addColumn<qsizetype>("reserved");
    QTest::addColumn<int>("pieces");

    // A few pieces, and enough (about 6 MB) for the buffer to pass the size where huge pages are
    // asked for, with the room made ahead too small, about right and far too large.
    QTest::newRow("no room made, short") << qsizetype(0) << 10;
    QTest::newRow("no room made, long") << qsizetype(0) << 100000;
    QTest::newRow("too little room") << qsizetype(1000) << 100000;
    QTest::newRow("room for all") << qsizetype(3100000) << 100000;
    QTest::newRow("far too much room") << qsizetype(40000000) << 100000;
}

void TextOutTest::growsToAnyLength()
{
    QFETCH(qsizetype, reserved);
    QFETCH(int, pieces);

    TextOut out;
    out.reserve(reserved);
    QString expected;
    for (int i = 0; i < pieces; ++i) {
        const QString piece = QStringLiteral("line %1: é 日本 👍🏽 <&>").arg(i);
        out.append(piece);
        out.append(u'\n');
        out.appendNumber(-i);
        expected += piece % u'\n' % QString::number(-i);
    }
    const QString text = std::move(out).text();
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);
}

void TextOutTest::reserveAfterWriting()
{
    TextOut out;
    out.append(u"kept ");
    // Room for less than is written already changes nothing; more keeps what was written.
    out.reserve(2);
    out.append(u"as ");
    out.reserve(5000000);
    out.append(u"written");
    QCOMPARE(std::move(out).text(), u"kept as written"_qs);
}

void TextOutTest::numbers_data()
{
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-42);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void TextOutTest::numbers()
{
    QFETCH(qint64, value);

    TextOut out;
    out.appendNumber(value);
    QCOMPARE(std::move(out).text(), QString::number(value));
}

void TextOutTest::emptyText()
{
    TextOut out;
    QVERIFY(std::move(out).text().isEmpty());
}

QTEST_APPLESS_MAIN(TextOutTest)
#include "tst_textout.moc"
