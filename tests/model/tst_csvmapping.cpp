/*
 * Checks the form that maps the columns of a CSV export to time, text and author. A test opens a
 * fixture, changes the pending mapping, applies or cancels it, and then compares the review with
 * what was shown before. Two cases run through the file: a CSV with known headers, which is
 * imported at once and can be read again with other columns, and one with unknown headers, whose
 * bytes are held behind the form while the earlier review stays open. The held bytes go when the
 * form is cancelled, the document is reset or another file is imported.
 */
#include "importsettingstesting.h"
#include "importtesting.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "modelfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace ImportTesting;

namespace {

using Mapping = CommentParser::CSVColumnMapping;
using Pending = Model::PendingCSVMapping;

// Stands alone as the whole error, or as its beginning when a count of skipped rows follows.
const QString noComments = u"No comment in this file is placed on a frame."_qs;

// Gives each comment as "frame text / commenter", for example "24 Trim, the head / Vellumar User".
// A source must be open, since it is dereferenced unchecked. Text and commenter go in through one
// arg() call, so a marker such as %3 inside a comment's text is not replaced by the commenter.
QStringList texts(const ConverterModel &model)
{
    QStringList texts;
    for (const ReviewComment &c : model.source()->comments)
        texts.append(u"%1 %2 / %3"_qs.arg(c.frame).arg(c.text, c.commenter));
    return texts;
}

} // namespace

class CSVMappingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formStartsFromTheSuggestion();
    void applyingReadsTheExportAgain();
    void applyingNeedsTimeAndText();
    void onlyACSVExportGetsTheForm();
    void mappingLastsUntilTheNextImport();
    void unrecognisedCSVOpensTheForm();
    void unrecognisedCSVWithAMappingThatReadsNothing();
    void heldFileGoesWithCancelAndReset();

private:
    // Declared before the model so that the model is destroyed first, the order that init() keeps
    // between tests.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void CSVMappingTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

void CSVMappingTest::formStartsFromTheSuggestion()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    // Set only to see chooseCSVColumns() clear it again.
    model.library().setMediaNotInLibrary(true);
    QSignalSpy choosing(&model.imports(), &Model::ImportSettings::isChoosingCSVColumnsChanged);
    model.chooseCSVColumns();

    QVERIFY(model.imports().isChoosingCSVColumns());
    QCOMPARE(choosing.count(), 1);
    QVERIFY(!model.library().mediaNotInLibrary());
    QCOMPARE(model.imports().csvPreview()->headers, (QStringList{u"Timecode"_qs, u"Comment"_qs, u"Author"_qs}));
    QCOMPARE(model.imports().csvPreview()->sampleRows.size(), 3);
    // The comma inside the comment doesn't split the cell, and the missing author is kept as an
    // empty cell, so the row still lines up with the three headers.
    QCOMPARE(model.imports().csvPreview()->sampleRows.at(1),
             (QStringList{u"00:00:01:00"_qs, u"Trim, the head"_qs, QString()}));
    Pending expected;
    expected.timeColumn = u"Timecode"_qs;
    expected.textColumn = u"Comment"_qs;
    expected.authorColumn = u"Author"_qs;
    QCOMPARE(model.imports().pendingCSVMapping(), expected);
}

void CSVMappingTest::applyingReadsTheExportAgain()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    // An entry on the undo stack shows whether the re-read clears the history: the count must
    // still be 1 after applying. The stack owns the entry.
    model.undoStack()->push(new HistoryEntry);
    model.chooseCSVColumns();
    Pending pending = model.imports().pendingCSVMapping();
    // The author column may be left out; each comment then gets the name "Vellumar User", as the
    // texts below show.
    pending.authorColumn.reset();
    model.imports().setPendingCSVMapping(pending);

    model.applyPendingCSVMapping();
    QVERIFY(!model.imports().isChoosingCSVColumns());
    QCOMPARE(model.imports().csvColumnMapping(), columns(u"Timecode"_qs, u"Comment"_qs));
    // The row with timecode 00:00:01:00 lands on frame 24, one second at 24 fps.
    QCOMPARE(texts(model), (QStringList{u"24 Trim, the head / Vellumar User"_qs, u"48 Warm colour / Vellumar User"_qs,
                                        u"72 Music too loud / Vellumar User"_qs,
                                        u"108 Logo flash / Vellumar User"_qs, u"120 Soft focus / Vellumar User"_qs}));
    QCOMPARE(model.undoStack()->count(), 1);
    QVERIFY(!model.hasUnsavedChanges());
    // The form's last values stay after it closes.
    QCOMPARE(model.imports().pendingCSVMapping(), pending);
    QVERIFY(model.imports().csvPreview());
}

void CSVMappingTest::applyingNeedsTimeAndText()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    model.chooseCSVColumns();
    Pending pending = model.imports().pendingCSVMapping();
    // Time and text are both required, unlike the author. Applying without one of them must leave
    // the form open, set no mapping and not touch the source.
    pending.textColumn.reset();
    model.imports().setPendingCSVMapping(pending);
    QSignalSpy source(&model, &ConverterModel::sourceChanged);

    model.applyPendingCSVMapping();
    QVERIFY(model.imports().isChoosingCSVColumns());
    QVERIFY(!model.imports().csvColumnMapping());
    QCOMPARE(source.count(), 0);
}

void CSVMappingTest::onlyACSVExportGetsTheForm()
{
    ConverterModel &model = *m_model;
    // With no export open there is nothing to map, so the call does nothing.
    model.chooseCSVColumns();
    QVERIFY(!model.imports().isChoosingCSVColumns());

    // This file is a text export rather than a CSV, and it gets neither the form nor a preview.
    model.open({fixture(u"tabs.txt"_qs)});
    model.chooseCSVColumns();
    QVERIFY(!model.imports().isChoosingCSVColumns());
    QVERIFY(!model.imports().csvPreview());
}

void CSVMappingTest::mappingLastsUntilTheNextImport()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    const Mapping applied = columns(u"Timecode"_qs, u"Comment"_qs);
    // Puts the mapping in force without the form. It has no author column, which makes it differ
    // from the suggestion that finds "Author".
    ImportSettingsTesting::setCsvColumnMapping(model, applied);

    // A second opening starts from the mapping in force, not from the suggestion.
    model.chooseCSVColumns();
    QCOMPARE(model.imports().pendingCSVMapping(), Pending::from(applied));

    // Cancelling keeps the mapping and the review.
    Pending changed = model.imports().pendingCSVMapping();
    // A time column full of names would change the review visibly if cancelling applied the
    // pending values by mistake.
    changed.timeColumn = u"Author"_qs;
    model.imports().setPendingCSVMapping(changed);
    const auto source = model.source();
    model.imports().setIsChoosingCSVColumns(false);
    QCOMPARE(model.imports().csvColumnMapping(), applied);
    QCOMPARE(model.source(), source);

    // So does a re-read for another setting.
    model.imports().setDurationFramesText(u"200"_qs);
    // The second comment tells the two readings apart: "Vellumar User" under the mapping, "Ana"
    // when the author column is found by its header, as after the last import below.
    QCOMPARE(model.source()->comments.first().commenter, u"Vellumar User"_qs);
    QCOMPARE(model.source()->comments.at(1).commenter, u"Vellumar User"_qs);

    // Another import reads its file by the header words again.
    model.open({fixture(u"review.csv"_qs)});
    QVERIFY(!model.imports().csvColumnMapping());
    QVERIFY(!model.imports().csvPreview());
    QCOMPARE(model.source()->comments.at(1).commenter, u"Ana"_qs);
}

void CSVMappingTest::unrecognisedCSVOpensTheForm()
{
    ConverterModel &model = *m_model;
    // Neither "When" nor "Remark" is a header that the import knows, so the file fails but its
    // bytes are held for the form.
    model.open({fixture(u"unmapped.csv"_qs)});

    QVERIFY(model.imports().isChoosingCSVColumns());
    QVERIFY(model.messages().errorMessage()->startsWith(u"This CSV doesn't look like a comment export"_qs));
    // The held file isn't the open review: until a mapping works, the model names no file and has
    // no data from it.
    QVERIFY(!model.hasSource());
    QVERIFY(!model.fileName());
    QVERIFY(!model.fileData());
    QCOMPARE(model.imports().csvPreview()->headers, (QStringList{u"When"_qs, u"Remark"_qs}));
    QCOMPARE(model.imports().csvPreview()->sampleRows,
             (QList<QStringList>{{u"00:00:01:00"_qs, u"Sky too warm"_qs}, {u"00:00:02:12"_qs, u"Cut later"_qs}}));
    // With no header recognised there is no suggestion, so the form starts empty.
    QCOMPARE(model.imports().pendingCSVMapping(), Pending());

    Pending pending;
    pending.timeColumn = u"When"_qs;
    pending.textColumn = u"Remark"_qs;
    model.imports().setPendingCSVMapping(pending);
    model.applyPendingCSVMapping();
    QVERIFY(!model.imports().isChoosingCSVColumns());
    QVERIFY(!model.messages().errorMessage());
    QCOMPARE(model.fileName(), u"unmapped.csv"_qs);
    QCOMPARE(model.origin(), Model::Origin::commentExport);
    // At 24 fps, 00:00:01:00 is frame 24 and 00:00:02:12 is 2 * 24 + 12 = 60.
    QCOMPARE(texts(model), (QStringList{u"24 Sky too warm / Vellumar User"_qs, u"60 Cut later / Vellumar User"_qs}));

    // The mapping stays in force for the re-reads of this export.
    QCOMPARE(model.imports().csvColumnMapping(), pending.mapping());
    model.imports().setFrameRate(FrameRate(Rational(25, 1), u"25"_qs));
    // The timecodes are read again at the new rate instead of the frames being scaled: 00:00:02:12
    // is now 2 * 25 + 12 = 62, where scaling 60 would give 62.5.
    QCOMPARE(texts(model), (QStringList{u"25 Sky too warm / Vellumar User"_qs, u"62 Cut later / Vellumar User"_qs}));
}

void CSVMappingTest::unrecognisedCSVWithAMappingThatReadsNothing()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    const auto source = model.source();
    model.open({fixture(u"unmapped.csv"_qs)});

    Pending pending;
    // The two columns are swapped on purpose. Both are set, so the mapping is accepted and tried,
    // but no remark can be read as a time.
    pending.timeColumn = u"Remark"_qs;
    pending.textColumn = u"When"_qs;
    model.imports().setPendingCSVMapping(pending);
    model.applyPendingCSVMapping();
    QVERIFY(model.imports().isChoosingCSVColumns());
    // The remarks are no times: both rows are skipped, and the error says so.
    QCOMPARE(model.messages().errorMessage(),
             noComments + u" 2 comment(s) with no frame (general notes) were not converted.");
    // The failed attempt leaves the review that was open before, with its file name, and puts no
    // mapping in force.
    QCOMPARE(model.source(), source);
    QCOMPARE(model.fileName(), u"review.csv"_qs);
    QVERIFY(!model.imports().csvColumnMapping());

    // The form is still on the same bytes.
    std::swap(pending.timeColumn, pending.textColumn);
    // With the columns the right way round the same held bytes are read, without opening the file
    // a second time.
    model.imports().setPendingCSVMapping(pending);
    model.applyPendingCSVMapping();
    QVERIFY(!model.messages().errorMessage());
    QCOMPARE(model.fileName(), u"unmapped.csv"_qs);
    QCOMPARE(model.source()->comments.size(), 2);
}

void CSVMappingTest::heldFileGoesWithCancelAndReset()
{
    ConverterModel &model = *m_model;
    Pending pending;
    pending.timeColumn = u"When"_qs;
    pending.textColumn = u"Remark"_qs;

    model.open({fixture(u"unmapped.csv"_qs)});
    // Closing the form counts as cancel and lets the held bytes go, so the complete mapping
    // applied below finds nothing to read.
    model.imports().setIsChoosingCSVColumns(false);
    model.imports().setPendingCSVMapping(pending);
    model.applyPendingCSVMapping();
    QVERIFY(!model.hasSource());
    QVERIFY(!model.fileName());

    model.open({fixture(u"unmapped.csv"_qs)});
    // Resetting has to close the form and drop the held bytes together; otherwise a later apply
    // would bring the discarded file back.
    model.resetDocument();
    QVERIFY(!model.imports().isChoosingCSVColumns());
    model.imports().setPendingCSVMapping(pending);
    model.applyPendingCSVMapping();
    QVERIFY(!model.hasSource());

    // A successful import of another file lets the held one go as well.
    model.open({fixture(u"unmapped.csv"_qs), fixture(u"review.csv"_qs)});
    // The second file opens on the next turn of the event loop.
    QTRY_COMPARE(model.fileName(), u"review.csv"_qs);
    QVERIFY(!model.imports().isChoosingCSVColumns());
    model.imports().setPendingCSVMapping(pending);
    model.applyPendingCSVMapping();
    // Had the bytes of unmapped.csv still been held, the apply would have opened that file.
    // Instead the open review.csv is tried, which has no "When" or "Remark" column, so it stays as
    // it is and only the error is set.
    QCOMPARE(model.fileName(), u"review.csv"_qs);
    QCOMPARE(model.messages().errorMessage(), noComments);
}

QTEST_MAIN(CSVMappingTest)
#include "tst_csvmapping.moc"
