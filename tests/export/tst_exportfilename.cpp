/*
 * Checks three functions on file names, each through a table of names and expected results. The
 * first removes the last extension, the second also turns the name into one fit for saving, and
 * the third replaces all but a small set of characters. They are plain string functions, so the
 * tests touch no file and need no application object.
 */
#include "export/exportfilename.h"

#include <QTest>

class ExportFileNameTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutExtension_data();
    void withoutExtension();
    void sanitized_data();
    void sanitized();
    void shared_data();
    void shared();
};

void ExportFileNameTest::withoutExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last extension only") << u"Review.final.csv"_qs << u"Review.final"_qs;
    QTest::newRow("none") << u"Notes"_qs << u"Notes"_qs;
    QTest::newRow("hidden file has no extension") << u".hidden"_qs << u".hidden"_qs;
    // Only a dot in the last path component starts an extension, so the one in the folder name is
    // left alone.
    QTest::newRow("dot in a folder, not the name") << u"cut.v2/notes"_qs << u"cut.v2/notes"_qs;
    QTest::newRow("last component") << u"a/b:c?.mov"_qs << u"a/b:c?"_qs;
    QTest::newRow("trailing dot") << u"Take."_qs << u"Take"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void ExportFileNameTest::withoutExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(nameWithoutExtension(name), expected);
}

void ExportFileNameTest::sanitized_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slash colon question mark") << u"a/b:c?.mov"_qs << u"a-b-c-"_qs;
    QTest::newRow("every unsafe sign") << u"a\\b*c\"d<e>f|g.txt"_qs << u"a-b-c-d-e-f-g"_qs;
    // Each unsafe character gives its own dash; runs are not merged.
    QTest::newRow("a run gives a run") << u"A::B.csv"_qs << u"A--B"_qs;
    // Trimming has to come before the replacement, or the leading tab would turn into a dash.
    QTest::newRow("trimmed after the extension goes") << u" \t Interview.mov"_qs << u"Interview"_qs;
    QTest::newRow("spaces only") << u"   "_qs << u"Comments"_qs;
    QTest::newRow("empty") << QString() << u"Comments"_qs;
    QTest::newRow("nothing but an extension") << u" .mov"_qs << u"Comments"_qs;
    QTest::newRow("inner line break and tab") << u"Line\nbreak\there"_qs << u"Line-break-here"_qs;
    QTest::newRow("format characters") << u"Zero\u200Bwidth \u202Eevil"_qs << u"Zero-width -evil"_qs;
    // This character takes two UTF-16 units but gives one dash, so the name must be read by code
    // points.
    QTest::newRow("format character beyond the basic plane")
        << QString::fromUcs4(U"Tag\U000E0041.mov") << u"Tag-"_qs;
    // Never a hidden file: leading dots go, and nothing left gives the fallback.
    QTest::newRow("a dot") << u"."_qs << u"Comments"_qs;
    QTest::newRow("two dots") << u".."_qs << u"Comments"_qs;
    // The extension goes first and leaves two dots, those go as leading dots, and the empty rest
    // becomes the fallback.
    QTest::newRow("dots and an extension") << u"...mov"_qs << u"Comments"_qs;
    QTest::newRow("hidden name") << u".hidden"_qs << u"hidden"_qs;
    // Removing the extension leaves a space, two dots and the name; the space must be trimmed
    // before the dots count as leading.
    QTest::newRow("hidden name with an extension") << u" ..notes.csv"_qs << u"notes"_qs;
    QTest::newRow("inner dots kept") << u"Cut.v2..final.mov"_qs << u"Cut.v2..final"_qs;
    QTest::newRow("other text kept") << QString::fromUcs4(U"Rev\u00EDsi\u00F3n \U0001F3AC.mov")
                                     << QString::fromUcs4(U"Rev\u00EDsi\u00F3n \U0001F3AC");
}

void ExportFileNameTest::sanitized()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(sanitizedFileName(name), expected);
}

void ExportFileNameTest::shared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A mail client that re-splits the attachment's path would read a recipient out of this one.
    QTest::newRow("quotes, comma, equals") << u"Cut',to='x@example.com'"_qs << u"Cut__to__x_example.com_"_qs;
    // Unlike the function above, this one keeps the extension and uses underscores.
    QTest::newRow("kept signs") << u"Cut 3 (v2) - final_b.x"_qs << u"Cut 3 (v2) - final_b.x"_qs;
    QTest::newRow("letters and digits of any script") << u"Szene 4 – Ärger ６ 日本"_qs << u"Szene 4 _ Ärger ６ 日本"_qs;
    QTest::newRow("combining mark stays") << u"Café"_qs << u"Café"_qs;
    QTest::newRow("shell and path signs") << u"a;b&c$d`e\\f\"g"_qs << u"a_b_c_d_e_f_g"_qs;
    QTest::newRow("emoji beyond the basic plane") << u"Cut 🎬"_qs << u"Cut _"_qs;
}

void ExportFileNameTest::shared()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(sharedFileName(name), expected);
}

QTEST_APPLESS_MAIN(ExportFileNameTest)
#include "tst_exportfilename.moc"
