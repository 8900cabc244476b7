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
    void utf8AsQStringWritesIt_data();
    void utf8AsQStringWritesIt();
    void utf8GrowsToAnyLength();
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

// The UTF-8 buffer writes the bytes saving wrote through QString::toUtf8, surrogates without
// their partner included, whether a text comes whole or one code unit at a time.
void TextOutTest::utf8AsQStringWritesIt_data()
{
    QTest::addColumn<QString>("text");

    const auto units = [](std::initializer_list<char16_t> list) {
        QString text;
        for (const char16_t unit : list)
            text += QChar(unit);
        return text;
    };
    QTest::newRow("ascii") << u"plain <&> text\t"_qs;
    QTest::newRow("two and three bytes") << u"é ß — 日本語 \u2028 \uFFFD"_qs;
    QTest::newRow("pairs") << u"👍🏽 𝄞"_qs;
    QTest::newRow("high surrogate at the end") << units({u'a', 0xD83D});
    QTest::newRow("high surrogate before a letter") << units({0xD83D, u'a', 0xD83D, 0xD83D, 0xDC4D});
    QTest::newRow("low surrogate alone") << units({0xDC4D, u'b'});
    QTest::newRow("pair reversed") << units({0xDC4D, 0xD83D});
    QTest::newRow("noncharacters") << units({0xFFFE, 0xFFFF, 0x7F, 0x80, 0x7FF, 0x800});
}

void TextOutTest::utf8AsQStringWritesIt()
{
    QFETCH(QString, text);

    Utf8Out whole;
    whole.append(text);
    QCOMPARE(std::move(whole).text(), text.toUtf8());

    // One unit at a time a pair is two surrogates apart, each written as "?", as QString
    // writes them apart.
    Utf8Out units;
    QByteArray expected;
    for (const QChar unit : text) {
        units.append(unit.unicode());
        expected += QString(unit).toUtf8();
    }
    QCOMPARE(std::move(units).text(), expected);
}

void TextOutTest::utf8GrowsToAnyLength()
{
    Utf8Out out;
    out.reserve(100);
    QString expected;
    for (int i = 0; i < 100000; ++i) {
        const QString piece = QStringLiteral("line %1: é 日本 👍🏽 <&>").arg(i);
        out.append(piece);
        out.append(QByteArrayView("\n"));
        out.appendNumber(-i);
        expected += piece % u'\n' % QString::number(-i);
    }
    const QByteArray bytes = std::move(out).text();
    QVERIFY(bytes == expected.toUtf8());
}

QTEST_APPLESS_MAIN(TextOutTest)
#include "tst_textout.moc"
