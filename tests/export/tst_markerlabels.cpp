/*
 * Checks the text side of the markers: how comments are grouped by frame, how one comment becomes
 * a label, how line breaks are flattened, how text is escaped for XML and how a name is shortened.
 * Groups and labels are built from ReviewComment values, while the other functions are called
 * directly with strings. The shortening tests count user-perceived characters rather than code
 * units, and the last one takes its expected cut from Graphemes::endOfFirst().
 */
#include "export/markerlabels.h"
#include "review/graphemes.h"

#include <QTest>

using FCPXMLBuilder::Marker;

namespace {

// The commenter and the reply, drawing and has-replies flags keep their defaults, and tests fill
// them in where needed.
ReviewComment comment(qint64 frame, const QString &text, bool completed = false)
{
    ReviewComment c;
    c.frame = frame;
    c.text = text;
    c.completed = completed;
    return c;
}

// The piece may be several code units long, so the result has that many copies, not that many
// units. Zero gives an empty string, which the offset tests use.
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

class MarkerLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    void groupsOneMarkerPerFrame();
    void completedOnlyWhenAllAre();
    void labels_data();
    void labels();
    void flattened_data();
    void flattened();
    void escaped_data();
    void escaped();
    void escapedAtEveryOffset();
    void shortNames_data();
    void shortNames();
    void shortNamesCutWholeCharacters_data();
    void shortNamesCutWholeCharacters();
    void shortNamesCutWhereICUCuts();
};

void MarkerLabelsTest::groupsOneMarkerPerFrame()
{
    // A set without comments gives an empty list of markers.
    CommentSource source;
    QCOMPARE(FCPXMLBuilder::markers(source, IncludeCommenter::yes), QList<Marker>());

    // The two comments at frame 10 stand apart in the list, so grouping cannot rely on neighbours.
    // Their texts are joined in list order, and only "C" has a commenter to show.
    source.comments = {comment(10, u"A"_qs), comment(5, u"B"_qs), comment(10, u"C"_qs)};
    source.comments[2].commenter = u"Ann"_qs;
    QCOMPARE(FCPXMLBuilder::markers(source, IncludeCommenter::no),
             (QList<Marker>{{5, u"B"_qs, false}, {10, u"A | C"_qs, false}}));
    QCOMPARE(FCPXMLBuilder::markers(source, IncludeCommenter::yes),
             (QList<Marker>{{5, u"B"_qs, false}, {10, u"A | Ann: C"_qs, false}}));

    // The in-place sort keeps the order of comments that share a frame.
    QList<ReviewComment> list = source.comments;
    sortCommentsByFrame(list);
    QCOMPARE(list[0].text, u"B"_qs);
    QCOMPARE(list[1].text, u"A"_qs);
    QCOMPARE(list[2].text, u"C"_qs);
}

void MarkerLabelsTest::completedOnlyWhenAllAre()
{
    CommentSource source;
    // Frame 3 has the open comment last and frame 9 has it first. A rule that looked only at the
    // first or the last comment of a frame would get one of them wrong.
    source.comments = {comment(3, u"x"_qs, true), comment(3, u"y"_qs, false), comment(7, u"z"_qs, true),
                       comment(9, u"w"_qs, false), comment(9, u"v"_qs, true)};
    const QList<Marker> got = FCPXMLBuilder::markers(source, IncludeCommenter::no);
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].completed, false);
    QCOMPARE(got[1].completed, true);
    QCOMPARE(got[2].completed, false);
}

void MarkerLabelsTest::labels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("commenter");
    QTest::addColumn<bool>("isReply");
    QTest::addColumn<bool>("hasAnnotation");
    QTest::addColumn<bool>("hasReplies");
    QTest::addColumn<QString>("withCommenter");
    QTest::addColumn<QString>("withoutCommenter");

    // The commenter is trimmed before use, and one that is blank counts as none, so no stray colon
    // is left.
    QTest::newRow("trimmed commenter") << u"Fix"_qs << u" Ann "_qs << false << false << false << u"Ann: Fix"_qs
                                       << u"Fix"_qs;
    QTest::newRow("blank commenter") << u"Fix"_qs << u"   "_qs << false << false << false << u"Fix"_qs << u"Fix"_qs;
    QTest::newRow("blank commenter, reply")
        << u"Fix"_qs << u"   "_qs << true << false << false << u"↳ Fix"_qs << u"↳ Fix"_qs;
    // The order is fixed: reply arrow, commenter, text, then the notes in brackets, each set off
    // by two spaces.
    QTest::newRow("reply with drawing") << u"Fix"_qs << u"Ann"_qs << true << true << false << u"↳ Ann: Fix  [drawing]"_qs
                                        << u"↳ Fix  [drawing]"_qs;
    // Text that is empty after flattening is replaced by a placeholder, so a marker still has
    // something to show.
    QTest::newRow("no text, drawing, replies") << u" \n "_qs << QString() << false << true << true
                                               << u"(no text)  [drawing]  [has replies]"_qs
                                               << u"(no text)  [drawing]  [has replies]"_qs;
    // The commenter is trimmed, not flattened.
    QTest::newRow("line break inside commenter") << u"a\nb"_qs << u"Ann\nLee"_qs << false << false << false
                                                 << u"Ann\nLee: a · b"_qs << u"a · b"_qs;
}

void MarkerLabelsTest::labels()
{
    QFETCH(QString, text);
    QFETCH(QString, commenter);
    QFETCH(bool, isReply);
    QFETCH(bool, hasAnnotation);
    QFETCH(bool, hasReplies);
    QFETCH(QString, withCommenter);
    QFETCH(QString, withoutCommenter);

    ReviewComment c = comment(0, text);
    c.commenter = commenter;
    c.isReply = isReply;
    c.hasAnnotation = hasAnnotation;
    c.hasReplies = hasReplies;
    QCOMPARE(FCPXMLBuilder::markerLabel(c, IncludeCommenter::yes), withCommenter);
    QCOMPARE(FCPXMLBuilder::markerLabel(c, IncludeCommenter::no), withoutCommenter);
    // Without the second argument the commenter is left out.
    QCOMPARE(FCPXMLBuilder::markerLabel(c), withoutCommenter);
}

void MarkerLabelsTest::flattened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A carriage return with a line feed is one break. Each piece is trimmed, and empty pieces
    // vanish instead of leaving separators side by side.
    QTest::newRow("pieces trimmed, blanks dropped") << u"  \r\nFirst line\n\n second "_qs << u"First line · second"_qs;
    QTest::newRow("lone carriage return") << u"a\rb"_qs << u"a · b"_qs;
    QTest::newRow("line separator") << u"a\u2028b"_qs << u"a · b"_qs;
    QTest::newRow("other breaks") << u"a\vb\fc\u0085d\u2029e"_qs << u"a · b · c · d · e"_qs;
    // Trimming also removes the no-break space and the ideographic space, not just ASCII white
    // space.
    QTest::newRow("space separators trimmed") << u"\t\u00A0a\u3000\nb"_qs << u"a · b"_qs;
    QTest::newRow("only white space") << u" \t\r\n \u2028 "_qs << QString();
    QTest::newRow("inner spaces kept") << u"a  b"_qs << u"a  b"_qs;
}

void MarkerLabelsTest::flattened()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(flattenedMarkerText(text), expected);
}

void MarkerLabelsTest::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("specials") << u"\"a\" & 'b' <c>"_qs << u"&quot;a&quot; &amp; &apos;b&apos; &lt;c&gt;"_qs;
    QTest::newRow("line feed") << u"one\ntwo"_qs << u"one two"_qs;
    QTest::newRow("tab stays") << u"one\ttwo"_qs << u"one\ttwo"_qs;
    // Each of the three control characters becomes its own space, so runs are not merged.
    QTest::newRow("control characters") << u"a\u0001\r\u001Fb"_qs << u"a   b"_qs;
    QTest::newRow("non-Latin and delete kept") << u"Größe 色 \u007F 😀"_qs << u"Größe 色 \u007F 😀"_qs;
    QTest::newRow("non-characters dropped") << u"a\uFFFEb\uFFFFc"_qs << u"abc"_qs;
    // The halves are added as single QChars, as a string literal cannot hold an unpaired
    // surrogate. They cover a high one before a letter, a low one on its own and a high one at the
    // end of the text.
    QTest::newRow("unpaired surrogates dropped")
        << (u"a"_qs + QChar(0xD83D) + u"b"_qs + QChar(0xDE00) + u"c"_qs + QChar(0xD83D)) << u"abc"_qs;
}

void MarkerLabelsTest::escaped()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FCPXMLBuilder::xmlEscape(text), expected);
}

// Escaping looks at several code units at once: each kind of unit, at every offset of a longer
// text, comes out as it does alone.
void MarkerLabelsTest::escapedAtEveryOffset()
{
    // Several units sit at the edges of a range: U+001F is the last control character before the
    // space, U+D7FF and U+E000 enclose the surrogates, and U+FFFD is the last one kept before
    // U+FFFE is dropped.
    const QList<std::pair<QString, QString>> units{
        {u"\""_qs, u"&quot;"_qs},   {u"&"_qs, u"&amp;"_qs},          {u"'"_qs, u"&apos;"_qs},
        {u"<"_qs, u"&lt;"_qs},       {u">"_qs, u"&gt;"_qs},           {u"\t"_qs, u"\t"_qs},
        {u"\u0001"_qs, u" "_qs},     {u"\u001F"_qs, u" "_qs},         {u" "_qs, u" "_qs},
        {u"\u007F"_qs, u"\u007F"_qs}, {u"é"_qs, u"é"_qs},              {u"\uD7FF"_qs, u"\uD7FF"_qs},
        {u"\uE000"_qs, u"\uE000"_qs}, {u"\uFFFD"_qs, u"\uFFFD"_qs},    {u"\uFFFE"_qs, QString()},
        {u"😀"_qs, u"😀"_qs},         {QString(QChar(0xD83D)), QString()}, {QString(QChar(0xDE00)), QString()}};
    for (const auto &[unit, expected] : units) {
        for (int offset = 0; offset < 20; ++offset) {
            // The letters differ before and after the unit, so a piece copied twice or from the
            // wrong place shows up in the comparison.
            const QString before = repeated(u"a"_qs, offset);
            const QString after = repeated(u"b"_qs, 20 - offset);
            QCOMPARE(FCPXMLBuilder::xmlEscape(QString(before + unit + after)), QString(before + expected + after));
        }
    }
}

void MarkerLabelsTest::shortNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString forty = repeated(u"abcd"_qs, 10);
    QTest::newRow("40 kept") << forty << forty;
    QTest::newRow("41 cut") << (forty + u"e"_qs) << (forty + u"…"_qs);
    // The first 40 characters end in a space, which is trimmed before the ellipsis, so only 39
    // letters remain.
    QTest::newRow("space at 40 trimmed") << (forty.left(39) + u" e"_qs) << (forty.left(39) + u"…"_qs);
    // The cut comes before the trimming. The space counts as one of the 40 characters, so only 39
    // letters are left. Trimming first would have kept all 40 letters without an ellipsis.
    QTest::newRow("leading space trimmed") << (u" "_qs + forty) << (forty.left(39) + u"…"_qs);
    QTest::newRow("line break not trimmed") << (forty.left(39) + u"\ne"_qs) << (forty.left(39) + u"\n…"_qs);
    // Each emoji takes two code units, so 40 of them are 80 units long and must still be kept
    // whole.
    QTest::newRow("41 emoji") << repeated(u"😀"_qs, 41) << (repeated(u"😀"_qs, 40) + u"…"_qs);
    QTest::newRow("40 emoji") << repeated(u"😀"_qs, 40) << repeated(u"😀"_qs, 40);
    // A letter with a combining accent is one character.
    QTest::newRow("combining marks") << repeated(u"e\u0301"_qs, 40) << repeated(u"e\u0301"_qs, 40);
    QTest::newRow("flags") << repeated(u"🇮🇹"_qs, 41) << (repeated(u"🇮🇹"_qs, 40) + u"…"_qs);
}

void MarkerLabelsTest::shortNames()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shortMarkerName(text), expected);
}

// Characters of several code units each, in scripts and sequences a code-unit or code-point cut
// would break. Each is one user-perceived character.
void MarkerLabelsTest::shortNamesCutWholeCharacters_data()
{
    // One character per row, whose test then repeats it and places it next to others.
    QTest::addColumn<QString>("character");
    QTest::newRow("Devanagari consonant and vowel sign") << u"कि"_qs;
    QTest::newRow("Devanagari conjunct and vowel sign") << u"क्षि"_qs;
    QTest::newRow("Thai with two tone marks") << u"ที่"_qs;
    QTest::newRow("Thai sara am") << u"กำ"_qs;
    QTest::newRow("Khmer consonant and vowel sign") << u"កា"_qs;
    QTest::newRow("keycap") << u"1\uFE0F\u20E3"_qs;
    QTest::newRow("flag") << u"🇮🇹"_qs;
    QTest::newRow("ZWJ family") << u"👨\u200D👩\u200D👧\u200D👦"_qs;
    QTest::newRow("two combining marks") << u"e\u0301\u0323"_qs;
    QTest::newRow("skin tone") << u"👍🏽"_qs;
}

void MarkerLabelsTest::shortNamesCutWholeCharacters()
{
    QFETCH(QString, character);
    // A failing QCOMPARE leaves only this lambda, so the checks after it in the calling test still
    // run.
    const auto expectCut = [](const QString &text, const QString &kept) {
        QCOMPARE(shortMarkerName(text), kept + u"…"_qs);
    };
    // Alone, after an emoji (a flag after one must still pair up), and after plain letters so
    // that the cut meets the character at every offset.
    QCOMPARE(shortMarkerName(repeated(character, 40)), repeated(character, 40));
    expectCut(repeated(character, 41), repeated(character, 40));
    // 21 pairs are 42 characters, and the 40 that are kept end exactly after the 20th pair.
    expectCut(repeated(u"😀"_qs + character, 21), repeated(u"😀"_qs + character, 20));
    for (int letters = 1; letters <= 3; ++letters) {
        const QString plain = repeated(u"a"_qs, letters);
        // With three letters in front, 37 of the repeated characters still fit.
        expectCut(plain + repeated(character, 41), plain + repeated(character, 40 - letters));
    }
    // Only the count matters: 40 of them with a trailing one of another kind is still cut.
    expectCut(repeated(character, 40) + u"x"_qs, repeated(character, 40));
}

// Plain text is cut without asking ICU. Whatever stands at the 40th and 41st place (every code
// unit below U+0300, and the joining kinds above it), the cut is where ICU puts it.
void MarkerLabelsTest::shortNamesCutWhereICUCuts()
{
    QList<char16_t> units;
    for (char16_t c = 0; c < 0x300; ++c)
        units.append(c);
    // These cover the ways in which a unit joins its neighbours: a combining mark, a spacing mark,
    // a sign that attaches to what follows, a Hangul leading consonant, the zero-width joiner and
    // a variation selector.
    units << 0x0301 << 0x0903 << 0x0600 << 0x1100 << 0x200D << 0xFE0F;
    for (const char16_t c : std::as_const(units)) {
        for (const int at : {39, 40}) {
            // The unit is doubled to test how it joins itself. The closing "bc" keeps the text
            // above 40 characters even when both copies merge into the letter before them: with 39
            // letters that still makes 39 + 2 = 41, so an ellipsis is due in each case.
            const QString text = repeated(u"a"_qs, at) + QChar(c) + QChar(c) + u"bc"_qs;
            const auto cut = Graphemes::endOfFirst(text, 40);
            QVERIFY(cut);
            QStringView kept = QStringView(text).first(*cut);
            // Repeats the trimming expected at the cut: tabs and space separators go, while line
            // breaks stay. The front needs none, as the text starts with a letter.
            while (!kept.isEmpty() && (kept.back() == u'\t' || kept.back().category() == QChar::Separator_Space))
                kept.chop(1);
            QCOMPARE(shortMarkerName(text), kept.toString() + u'…');
        }
    }
}

QTEST_GUILESS_MAIN(MarkerLabelsTest)
#include "tst_markerlabels.moc"
