/*
 * Holds the decoding, number-reading and trimming functions of TextRules to tables of inputs and
 * exact results. Qt Test runs each slot ending in _data first, then calls the slot of the same
 * name once per row, where QFETCH picks the columns up by name. A refusal is an empty optional or
 * false, which keeps it apart from a successful but empty result. The last test has no table and
 * sweeps the 16-bit code units instead. The tests share no state, so their order does not matter.
 */
#include "review/textrules.h"

#include <QTest>

using TextRules::ByteOrderMark;
using TextRules::TrimSet;

class TextRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void strictUTF8_data();
    void strictUTF8();
    void appendStrictUTF8_data();
    void appendStrictUTF8();
    void signedInteger_data();
    void signedInteger();
    void trimming_data();
    void trimming();
    void widestSetIsQtWhiteSpace();
};

void TextRulesTest::strictUTF8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ByteOrderMark>("mark");
    QTest::addColumn<std::optional<QString>>("text");
    using Text = std::optional<QString>;
    // No bytes decode successfully to no text: Text(QString()) holds a value, while the plain
    // Text() of the refusal rows holds none.
    QTest::newRow("empty") << QByteArray() << ByteOrderMark::drop << Text(QString());
    // C3 A9 becomes one UTF-16 unit, but F0 9F 8E AC is U+1F3AC and becomes a surrogate pair.
    QTest::newRow("two and four bytes") << QByteArray("Caf\xC3\xA9 \xF0\x9F\x8E\xAC") << ByteOrderMark::drop
                                        << Text(u"Café 🎬"_qs);
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and the A of Ana is one.
    QTest::newRow("mark kept") << QByteArray("\xEF\xBB\xBF" "Ana") << ByteOrderMark::keep << Text(u"\uFEFFAna"_qs);
    QTest::newRow("mark dropped") << QByteArray("\xEF\xBB\xBF" "Ana") << ByteOrderMark::drop << Text(u"Ana"_qs);
    // Dropping applies to the very start only; the same three bytes further on are ordinary text.
    QTest::newRow("later mark kept") << QByteArray("A\xEF\xBB\xBF") << ByteOrderMark::drop << Text(u"A\uFEFF"_qs);
    QTest::newRow("cut off at the end") << QByteArray("Caf\xC3") << ByteOrderMark::drop << Text();
    // C3 opens a two-byte sequence, and the bracket (0x28) is outside the continuation range 80 to
    // BF. The whole input is refused, without a replacement character for the bad part.
    QTest::newRow("bad continuation") << QByteArray("Caf\xC3(") << ByteOrderMark::drop << Text();
    QTest::newRow("Latin-1 byte") << QByteArray("Caf\xE9") << ByteOrderMark::keep << Text();
    // C0 AF would give U+002F, a slash, in two bytes where one is enough. The next two rows are
    // just as well formed bit by bit, but come to U+D800 and U+110000, which UTF-8 may not encode.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << ByteOrderMark::drop << Text();
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << ByteOrderMark::drop << Text();
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << ByteOrderMark::drop << Text();
}

void TextRulesTest::strictUTF8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ByteOrderMark, mark);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(TextRules::strictUTF8(bytes, mark), text);
}

void TextRulesTest::appendStrictUTF8_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("after text") << u"Ana"_qs << QByteArray(" Ru\xC3\xADz") << u"Ana Ruíz"_qs << true;
    QTest::newRow("four bytes") << u"Ana"_qs << QByteArray(" \xF0\x9F\x8E\xAC") << u"Ana 🎬"_qs << true;
    QTest::newRow("a mark first is kept") << u"Ana"_qs << QByteArray("\xEF\xBB\xBF" "B") << u"Ana\uFEFFB"_qs << true;
    // The valid " Caf" before the bad byte must not remain either: a failed append leaves the text
    // as it was.
    QTest::newRow("bad bytes leave the text") << u"Ana"_qs << QByteArray(" Caf\xE9") << u"Ana"_qs << false;
    QTest::newRow("cut off at the end") << u"Ana"_qs << QByteArray(" \xC3") << u"Ana"_qs << false;
}

// Decoding after the text that is there, into its own buffer.
void TextRulesTest::appendStrictUTF8()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, after);
    QFETCH(bool, decoded);
    // A copy shares its characters: the decoder writes only into the text it was given.
    QString text = before;
    QCOMPARE(TextRules::appendStrictUTF8(text, bytes, ByteOrderMark::keep), decoded);
    QCOMPARE(text, after);
    // Every row starts from the three letters of "Ana", so a row with a longer or shorter start
    // needs this number changed.
    QCOMPARE(before.size(), 3);
}

void TextRulesTest::signedInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("value");
    using Value = std::optional<qint64>;
    QTest::newRow("digits") << u"1500"_qs << Value(1500);
    QTest::newRow("leading zeros") << u"007"_qs << Value(7);
    QTest::newRow("plus") << u"+20"_qs << Value(20);
    QTest::newRow("minus") << u"-20"_qs << Value(-20);
    QTest::newRow("largest") << u"9223372036854775807"_qs << Value(std::numeric_limits<qint64>::max());
    // The magnitude here is one more than the largest qint64, so reading the digits as a positive
    // qint64 and negating afterwards would refuse it.
    QTest::newRow("smallest") << u"-9223372036854775808"_qs << Value(std::numeric_limits<qint64>::min());
    QTest::newRow("one past the largest") << u"9223372036854775808"_qs << Value();
    QTest::newRow("one past the smallest") << u"-9223372036854775809"_qs << Value();
    QTest::newRow("empty") << QString() << Value();
    QTest::newRow("sign alone") << u"-"_qs << Value();
    QTest::newRow("two signs") << u"+-1"_qs << Value();
    QTest::newRow("group separator") << u"1,500"_qs << Value();
    QTest::newRow("space") << u" 15"_qs << Value();
    QTest::newRow("fraction") << u"1.0"_qs << Value();
    // QChar::isDigit accepts these and the full-width digit below, so the reader has to test for 0
    // to 9 itself.
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_qs << Value();
    QTest::newRow("full-width digit") << u"\uFF11"_qs << Value();
}

void TextRulesTest::signedInteger()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, value);
    QCOMPARE(TextRules::signedInteger(text), value);
}

void TextRulesTest::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TrimSet>("set");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces and tabs") << u" \tAnn\t "_qs << TrimSet::spacesAndTabs << u"Ann"_qs;
    QTest::newRow("no-break space stays") << u"\u00A0Ann\u3000"_qs << TrimSet::spacesAndTabs << u"\u00A0Ann\u3000"_qs;
    // Trimming stops at the first character outside the set: the outer spaces go, and the line
    // breaks they enclosed then protect the rest.
    QTest::newRow("line breaks stay") << u" \nAnn\r\n "_qs << TrimSet::spacesAndTabs << u"\nAnn\r\n"_qs;
    QTest::newRow("inner spaces stay") << u" A \t B "_qs << TrimSet::spacesAndTabs << u"A \t B"_qs;
    QTest::newRow("only spaces") << u" \t "_qs << TrimSet::spacesAndTabs << QString();
    QTest::newRow("empty") << QString() << TrimSet::spacesAndTabs << QString();
    QTest::newRow("white space") << u"\t\u00A0Ann\u2003\u3000"_qs << TrimSet::whiteSpace << u"Ann"_qs;
    QTest::newRow("white space: line breaks stay")
        << u" \u2028Ann\u0085\v "_qs << TrimSet::whiteSpace << u"\u2028Ann\u0085\v"_qs;
    QTest::newRow("zero-width space is no space") << u"\u200BAnn"_qs << TrimSet::whiteSpace << u"\u200BAnn"_qs;
    QTest::newRow("white space only") << u"\u202F\t\u205F"_qs << TrimSet::whiteSpace << QString();
    QTest::newRow("line breaks go")
        << u"\r\n\u00A0Ann\u2029\f"_qs << TrimSet::whiteSpaceAndLineBreaks << u"Ann"_qs;
    QTest::newRow("inner line break stays") << u" A\nB "_qs << TrimSet::whiteSpaceAndLineBreaks << u"A\nB"_qs;
}

void TextRulesTest::trimming()
{
    QFETCH(QString, text);
    QFETCH(TrimSet, set);
    QFETCH(QString, trimmed);
    // QString compares null and empty as equal, so the rows expecting QString() do not tell the
    // two apart.
    QCOMPARE(TextRules::trimmed(text, set).toString(), trimmed);
}

// Fields that trim like QString::trimmed name that set here; they must not drift apart.
void TextRulesTest::widestSetIsQtWhiteSpace()
{
    // The counter is wider than a code unit: a char16_t would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        if (TextRules::belongsTo(c, TrimSet::whiteSpaceAndLineBreaks) != c.isSpace())
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(quint32(u), 4, 16, QChar(u'0'))));
        if (TextRules::belongsTo(c, TrimSet::whiteSpace) && TextRules::isLineBreak(c))
            QFAIL(qPrintable(QStringLiteral("U+%1 is space and break").arg(quint32(u), 4, 16, QChar(u'0'))));
    }
}

QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_textrules.moc"
