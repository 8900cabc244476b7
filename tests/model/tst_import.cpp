/*
 * Drives a ConverterModel through the import of comment exports and checks the review, warnings
 * and errors it ends up with. A first group covers how files get in, by open() or by a picker
 * request and its result. The rest covers reading: one reader per kind of file, input that can't
 * be read, and the settings that make the model read the open export again. Such a re-read works
 * from the file data the model keeps, so the tests change one setting and compare the shown()
 * lines before and after. What the user did in between, such as exclusions, hidden warnings, undo
 * steps and comment ids, has to survive it.
 */
#include "exportsettingstesting.h"
#include "importsettingstesting.h"
#include "importtesting.h"
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "windowrequeststesting.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace ImportTesting;

namespace {

// The name that review.csv's comments 1, 2 and 3 get while no other commenter name is set, because
// their author cells hold no usable name.
const QString defaultCommenter = u"Vellumar User"_qs;
// Compared word for word. The 168 comes from review.csv: its last comment sits on frame 120, and
// two seconds at 24 fps add 48.
const QString guessedLength = u"The file doesn't carry the video's duration: the generated timeline runs 168 frames "
                              u"(last comment + 2s). Give the exact duration for a precise result."_qs;
// Only the start of the message: the reason why the comments were dropped follows it, as in
// failedReReadKeepsTheExport().
const QString noComments = u"No comment in this file is placed on a frame."_qs;

// The open set as "index frame text / commenter" lines, in its order.
QStringList shown(const ConverterModel &model)
{
    // Without a source the result is an empty list, so a comparison fails cleanly instead of
    // dereferencing nothing.
    QStringList lines;
    if (!model.source())
        return lines;
    // Text and commenter go into one arg() call, which fills both places in a single pass. With
    // two chained calls a "%4" inside a comment's text would be taken for the commenter's place.
    for (const ReviewComment &c : model.source()->comments)
        lines.append(u"%1 %2 %3 / %4"_qs.arg(c.index).arg(c.frame).arg(c.text, c.commenter));
    return lines;
}

// Needs an open source: unlike shown() it dereferences source() without asking. The names come in
// the order of the comments, which is by frame and not by index.
QStringList commenters(const ConverterModel &model)
{
    QStringList names;
    for (const ReviewComment &c : model.source()->comments)
        names.append(c.commenter);
    return names;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs each one with the
// _data() slot of the same name, so the two have to be renamed together.
class ImportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void openRoutesByExtensionInOrder();
    void pickerRequests();
    void pickerResults();
    void pickedReferenceFolder();
    void importsACSVExport();
    void eachReaderByItsExtension_data();
    void eachReaderByItsExtension();
    void badInputLeavesTheOpenReview_data();
    void badInputLeavesTheOpenReview();
    void typedDuration_data();
    void typedDuration();
    void reReadsKeepHiddenWarningsAndPickUpTheCommenter();
    void startTimecodes();
    void commenterDefaults_data();
    void commenterDefaults();
    void failedReReadKeepsTheExport();
    void reReadKeepsCommentIDs();

private:
    // Declared before the model on purpose: members are destroyed in reverse order, so the model
    // goes before its fixture here too, as init() arranges it between tests.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

// Runs before each test function and again before each data row, so no row sees the settings or
// the review of the one before. If a check in here fails, Qt Test doesn't run the test function,
// which could otherwise meet a null m_model.
void ImportTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

// Opens two files in one call and follows the signals: what belongs to the previous review is
// cleared before the new file name is announced, and the files are handled in the given order.
void ImportTest::openRoutesByExtensionInOrder()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    // Hidden warnings and a success notice give the next open() something to clear. With neither
    // set there would be no change to signal, and the order of events could not be seen.
    model.messages().dismissAllWarnings();
    MessageTesting::setSuccessNotice(model, ConverterModel::SuccessNotice{QUuid::createUuid(), u"Saved"_qs});
    const QString upper = m_fixture->path(u"Notes.CSV"_qs);
    // The copy has its extension in capitals, so the test also shows that the reader is chosen
    // without regard to case.
    QVERIFY(QFile::copy(fixture(u"review.csv"_qs), upper));

    QStringList events;
    connect(&model.messages(), &Model::MessageCenter::successNoticeChanged, this, [&] { events.append(u"notice"_qs); });
    connect(&model.messages(), &Model::MessageCenter::dismissedWarningsChanged, this, [&] { events.append(u"warnings"_qs); });
    // The slot dereferences fileName(), so it relies on a name being set whenever this signal
    // arrives.
    connect(&model, &ConverterModel::fileNameChanged, this, [&] { events.append(*model.fileName()); });
    model.open({upper, fixture(u"notes"_qs)});
    // The second file opens on the next turn of the event loop.
    QTRY_VERIFY(model.messages().errorMessage());

    // Only the first three events are compared, as the second file may add its own. The notice may
    // appear just once: it is already gone when the second file's turn comes.
    QCOMPARE(events.mid(0, 3), (QStringList{u"notice"_qs, u"warnings"_qs, u"Notes.CSV"_qs}));
    QCOMPARE(events.count(u"notice"_qs), 1);
    QVERIFY(!model.messages().successNotice());
    // The file without extension came second: its failure is what the banner says, over the
    // review the first one opened.
    QCOMPARE(model.fileName(), u"Notes.CSV"_qs);
    QCOMPARE(model.messages().errorMessage(),
             u"Unsupported format (no extension). Drop a .csv, .txt, .xml, .fiojson or .edl comment export."_qs);
    // The same warning was hidden before this open(). It is visible again because opening a file
    // resets the hidden warnings, which a mere re-read does not do.
    QCOMPARE(model.messages().visibleWarnings(), QStringList{guessedLength});
}

// An accepted request sets both the active and the pending picker and clears the library's
// mediaNotInLibrary flag. The flag therefore serves as a probe: it is set before a request, and if
// it is still set afterwards the request was refused.
void ImportTest::pickerRequests()
{
    using Kind = Model::FilePickerKind;
    ConverterModel &model = *m_model;
    model.library().setMediaNotInLibrary(true);
    model.requests().presentPicker(Kind::webReviewReply);
    QCOMPARE(model.requests().activePicker(), Kind::webReviewReply);
    QCOMPARE(model.requests().pendingPicker(), Kind::webReviewReply);
    QVERIFY(!model.library().mediaNotInLibrary());

    // A second request while one is open changes nothing.
    model.library().setMediaNotInLibrary(true);
    QSignalSpy active(&model.requests(), &Model::WindowRequests::activePickerChanged);
    model.requests().presentPicker(Kind::library);
    QCOMPARE(model.requests().activePicker(), Kind::webReviewReply);
    QCOMPARE(model.requests().pendingPicker(), Kind::webReviewReply);
    QVERIFY(model.library().mediaNotInLibrary());
    QCOMPARE(active.count(), 0);

    // Nor while an export's save dialog is open.
    model.requests().handlePickedFiles(Model::PickerResult::cancelled());
    ExportSettingsTesting::setIsExporting(model, true);
    model.requests().presentPicker(Kind::media);
    QVERIFY(!model.requests().activePicker());
    QVERIFY(!model.requests().pendingPicker());
    QVERIFY(model.library().mediaNotInLibrary());
}

// Covers the three kinds of result: cancelled is silent, failed puts its text into the error
// message, and chosen opens the files. Each of them uses up the pending request.
void ImportTest::pickerResults()
{
    using Kind = Model::FilePickerKind;
    ConverterModel &model = *m_model;

    model.requests().presentPicker(Kind::commentExport);
    model.requests().handlePickedFiles(Model::PickerResult::cancelled());
    QVERIFY(!model.messages().errorMessage());
    QVERIFY(!model.requests().activePicker());
    QVERIFY(!model.requests().pendingPicker());

    model.requests().presentPicker(Kind::commentExport);
    model.requests().handlePickedFiles(Model::PickerResult::failed(u"The volume went away."_qs));
    QCOMPARE(model.messages().errorMessage(), u"The volume went away."_qs);
    QVERIFY(!model.requests().pendingPicker());

    // The window may close its picker before it hands the result over.
    QStringList opened;
    // Collects each name as it is announced, because the files open one after another and
    // fileName() alone would show just the last.
    connect(&model, &ConverterModel::fileNameChanged, this, [&] { opened.append(*model.fileName()); });
    model.requests().presentPicker(Kind::commentExport);
    // Clears the active picker alone. The pending one still says what the request was for, and the
    // result is routed by it, so both files open although no picker is shown any more.
    WindowRequestsTesting::setActivePicker(model.requests(), std::nullopt);
    model.requests().handlePickedFiles(Model::PickerResult::chosen({fixture(u"review.csv"_qs), fixture(u"tabs.txt"_qs)}));
    QTRY_COMPARE(opened, (QStringList{u"review.csv"_qs, u"tabs.txt"_qs}));
    QVERIFY(!model.messages().errorMessage());

    // A result without a request behind it does nothing.
    model.requests().handlePickedFiles(Model::PickerResult::chosen({fixture(u"review.csv"_qs)}));
    QCOMPARE(model.fileName(), u"tabs.txt"_qs);
}

// Two paths are handed over, yet just the Footage folder ends up in the list, with a single change
// signal.
void ImportTest::pickedReferenceFolder()
{
    ConverterModel &model = *m_model;
    const QString folder = m_fixture->path(u"Footage"_qs);
    QVERIFY(QDir().mkpath(folder));
    QSignalSpy folders(&model.library(), &Model::LibraryLookup::referenceFoldersChanged);
    model.requests().presentPicker(Model::FilePickerKind::referenceFolder);
    model.requests().handlePickedFiles(Model::PickerResult::chosen({folder, m_fixture->path(u"roots"_qs)}));
    QCOMPARE(model.library().referenceFolders(), QStringList{folder});
    QCOMPARE(folders.count(), 1);
}

// Pins down the full state after a plain import: source and base source are equal as nothing is
// edited yet, no document belongs to the review, and the import counts neither as an unsaved
// change nor as an undo step.
void ImportTest::importsACSVExport()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});

    // Sorted by frame, while each comment keeps its own index: comment 1 on frame 24 comes before
    // comment 0 on frame 48. Code that needs a certain comment must go by index and not by
    // position.
    QCOMPARE(shown(model), (QStringList{
                               u"1 24 Trim, the head / Vellumar User"_qs,
                               u"0 48 Warm colour / Ana"_qs,
                               u"3 72 Music too loud / Vellumar User"_qs,
                               u"2 108 Logo flash / Vellumar User"_qs,
                               u"4 120 Soft focus / unknown"_qs,
                           }));
    QCOMPARE(model.source()->name, u"review.csv"_qs);
    QCOMPARE(model.source()->totalFrames, 168);
    QCOMPARE(model.messages().visibleWarnings(), QStringList{guessedLength});
    QCOMPARE(model.baseSource(), model.source());
    QCOMPARE(model.origin(), Model::Origin::commentExport);
    QCOMPARE(model.fileName(), u"review.csv"_qs);
    QVERIFY(model.imports().needsImportSettings());
    QVERIFY(!model.hasUnsavedChanges());
    QVERIFY(!model.documentURL());
    QVERIFY(!model.messages().errorMessage());
    QCOMPARE(model.undoStack()->count(), 0);
}

// The last column says whether the import settings are needed. The two JSON extensions do without
// them, the other kinds ask for them.
void ImportTest::eachReaderByItsExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<bool>("needsSettings");
    // Both JSON extensions expect this same list, so a difference between them shows up as a
    // failing row.
    const QStringList frameIO{u"0 10 Lift the shadows / Ana"_qs, u"1 50 Logo late / Vellumar User"_qs};
    QTest::newRow("fiojson") << u"spot.fiojson"_qs << frameIO << false;
    QTest::newRow("json") << u"spot.json"_qs << frameIO << false;
    QTest::newRow("csv") << u"review.csv"_qs
                         << QStringList{u"1 24 Trim, the head / Vellumar User"_qs, u"0 48 Warm colour / Ana"_qs,
                                        u"3 72 Music too loud / Vellumar User"_qs,
                                        u"2 108 Logo flash / Vellumar User"_qs, u"4 120 Soft focus / unknown"_qs}
                         << true;
    // The two tabs around the empty cell become one: Ben moves into the comment column.
    QTest::newRow("tab-separated txt") << u"tabs.txt"_qs
                                       << QStringList{u"0 24 Fix the sky / Ana"_qs, u"1 48 Ben / Vellumar User"_qs}
                                       << true;
    // Starts with a byte-order mark, which must not become part of the first commenter.
    QTest::newRow("Avid locator txt") << u"locators.txt"_qs
                                      << QStringList{u"0 24 Fix the sky / Ana"_qs, u"1 72 Logo late / Ben"_qs}
                                      << true;
    // Frame 0 is a clamped position: this marker lies before the assumed start timecode.
    // startTimecodes() moves the start back and finds it on frame 12.
    QTest::newRow("edl") << u"markers.edl"_qs
                         << QStringList{u"1 0 Early note / Ben"_qs, u"0 24 Fix the flare / Ana"_qs} << true;
    QTest::newRow("Avid xml") << u"locators.xml"_qs << QStringList{u"0 48 Warm the colour / Ana"_qs} << true;
    // A drop-frame time on the first line still makes the file Avid locators, not a table.
    QTest::newRow("Avid locator txt with drop-frame times")
        << u"dropframe-locators.txt"_qs << QStringList{u"1 72 Logo late / Ben"_qs} << true;
}

void ImportTest::eachReaderByItsExtension()
{
    QFETCH(QString, file);
    QFETCH(QStringList, comments);
    QFETCH(bool, needsSettings);
    m_model->open({fixture(file)});
    // value_or() is needed because the message argument may be evaluated even when the check
    // passes, and then there is no error to dereference.
    QVERIFY2(!m_model->messages().errorMessage(), qPrintable(m_model->messages().errorMessage().value_or(QString())));
    QCOMPARE(shown(*m_model), comments);
    QCOMPARE(m_model->imports().needsImportSettings(), needsSettings);
}

// The error column holds the beginning of the expected message, since the test compares with
// startsWith(). mappingForm tells whether the failure also offers the user a choice of CSV
// columns.
void ImportTest::badInputLeavesTheOpenReview_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("mappingForm");
    // Builds the message around the extension as it is reported, which is in lower case:
    // notes.DOCX gives ".docx".
    const auto unsupported = [](const QString &shown) {
        return u"Unsupported format (%1). Drop a .csv, .txt, .xml, .fiojson or .edl comment export."_qs.arg(shown);
    };
    QTest::newRow("DOCX") << fixture(u"notes.DOCX"_qs) << unsupported(u".docx"_qs) << false;
    QTest::newRow("no extension") << fixture(u"notes"_qs) << unsupported(u"no extension"_qs) << false;
    QTest::newRow("txt not UTF-8") << fixture(u"invalid.txt"_qs)
                                   << u"The file can't be read: it isn't UTF-8 encoded."_qs << false;
    QTest::newRow("malformed fiojson") << fixture(u"broken.fiojson"_qs) << u"This .fiojson isn't a valid export."_qs
                                       << false;
    // Ends in a space on purpose: the reason that follows comes from outside these rows, so the
    // test only demands that there is one.
    QTest::newRow("missing") << fixture(u"missing.csv"_qs) << u"Can't read missing.csv: "_qs << false;
    // Nothing is left, and the error says why.
    QTest::newRow("drop-frame EDL") << fixture(u"dropframe.edl"_qs)
                                    << u"No comment in this file is placed on a frame. 3 marker(s) use drop-frame "
                                       u"timecode, which Vellumar doesn't read; they were skipped."_qs
                                    << false;
    QTest::newRow("unrecognised csv")
        << fixture(u"unmapped.csv"_qs)
        << u"This CSV doesn't look like a comment export Vellumar recognises: it needs a time column "
           u"(Timecode, Time, Frame, …) and a text column (Comment, Note, …)."_qs
        << true;
}

// Opens a good review first and excludes a comment, then opens the bad file on top. Source, base
// source, file data, file name and exclusion must all be as before, so a failed open may not
// replace a part of the state.
void ImportTest::badInputLeavesTheOpenReview()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    QFETCH(bool, mappingForm);
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    model.editing().setExcluded({0});
    const auto source = model.source();
    const auto data = model.fileData();

    model.open({path});
    QVERIFY(model.messages().errorMessage());
    QVERIFY2(model.messages().errorMessage()->startsWith(error), qPrintable(*model.messages().errorMessage()));
    // For an expected text that ends in a space the message must go on after it, so "Can't read
    // missing.csv: " without a reason fails. Other rows pass by the second condition.
    QVERIFY(model.messages().errorMessage()->size() > error.size() || !error.endsWith(u' '));
    QCOMPARE(model.source(), source);
    QCOMPARE(model.baseSource(), source);
    QCOMPARE(model.fileData(), data);
    QCOMPARE(model.fileName(), u"review.csv"_qs);
    QCOMPARE(model.editing().excluded(), Model::CommentIndexes{0});
    QCOMPARE(model.imports().isChoosingCSVColumns(), mappingForm);
    // The preview belongs to the file that failed, while the open review is still review.csv. This
    // lets the user map the columns of the new file.
    if (mappingForm)
        QCOMPARE(model.imports().csvPreview()->headers, (QStringList{u"When"_qs, u"Remark"_qs}));
}

void ImportTest::typedDuration_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<qint64>>("frames");
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<QStringList>("warnings");
    const QStringList guessed{u"1 24 Trim, the head / Vellumar User"_qs, u"0 48 Warm colour / Ana"_qs,
                              u"3 72 Music too loud / Vellumar User"_qs, u"2 108 Logo flash / Vellumar User"_qs,
                              u"4 120 Soft focus / unknown"_qs};
    // A duration of 40 has frames 0 to 39. The comments on 48, 72, 108 and 120 move to 39, hence
    // the 4 in the warning, and on that shared frame they are sorted by index: 2 now comes before
    // 3. The guessed length is no longer mentioned.
    QTest::newRow("padded") << u" \t40 "_qs << std::optional<qint64>(40)
                            << QStringList{u"1 24 Trim, the head / Vellumar User"_qs, u"0 39 Warm colour / Ana"_qs,
                                           u"2 39 Logo flash / Vellumar User"_qs,
                                           u"3 39 Music too loud / Vellumar User"_qs,
                                           u"4 39 Soft focus / unknown"_qs}
                            << QStringList{u"4 comment(s) fell outside the given duration and were moved onto the "
                                           u"last frame."_qs};
    // Text that isn't a plain positive whole number gives no duration, and the review stays as it
    // was with the guessed length. The quotes in the row name keep the empty text's row
    // recognisable.
    for (const QString &typed : {u"1,500"_qs, u"0"_qs, u"-20"_qs, QString()})
        QTest::newRow(qPrintable(u"'%1'"_qs.arg(typed))) << typed << std::optional<qint64>() << guessed
                                                        << QStringList{guessedLength};
}

void ImportTest::typedDuration()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<qint64>, frames);
    QFETCH(QStringList, comments);
    QFETCH(QStringList, warnings);
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    // Hiding the warnings before the duration is typed lets the last check tell a new warning from
    // an old one.
    model.messages().dismissAllWarnings();
    QVERIFY(model.messages().visibleWarnings().isEmpty());

    model.imports().setDurationFramesText(typed);
    QCOMPARE(model.imports().durationFrames(), frames);
    QCOMPARE(shown(model), comments);
    QCOMPARE(model.source()->warnings, warnings);
    // New warnings show again; the same ones stay hidden.
    QCOMPARE(model.messages().visibleWarnings(), frames ? warnings : QStringList());
}

void ImportTest::reReadsKeepHiddenWarningsAndPickUpTheCommenter()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    model.messages().dismissAllWarnings();

    // The commenter name is no reading setting: the comments keep theirs until a re-read.
    model.imports().setCommenterName(u"Ana B"_qs);
    QCOMPARE(commenters(model).first(), defaultCommenter);

    // Setting the rate to the value it already has still reads the export again, and this is what
    // brings the new commenter name in. An early return for equal values would break this.
    model.imports().setFrameRate(model.imports().frameRate());
    // Only comments without a usable author take the new name. Ana and the lower-case "unknown"
    // come from the file and stay.
    QCOMPARE(commenters(model),
             (QStringList{u"Ana B"_qs, u"Ana"_qs, u"Ana B"_qs, u"Ana B"_qs, u"unknown"_qs}));
    QVERIFY(model.messages().visibleWarnings().isEmpty());
}

// An EDL's positions depend on the start timecode. Starting at 00:59:59:00, one second earlier
// than before, moves the second marker from frame 24 to 48. The first one now lies after the
// start, so it gets its real frame, 12, and the warning about it goes.
void ImportTest::startTimecodes()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"markers.edl"_qs)});
    QCOMPARE(model.source()->warnings.size(), 2);
    model.imports().setEdlImportStartTimecodeText(u"00:59:59:00"_qs);
    QCOMPARE(shown(model), (QStringList{u"1 12 Early note / Ben"_qs, u"0 48 Fix the flare / Ana"_qs}));
    QCOMPARE(model.source()->warnings.size(), 1); // only the guessed length now

    model.open({fixture(u"locators.xml"_qs)});
    QSignalSpy base(&model, &ConverterModel::baseSourceChanged);
    // This start timecode belongs to the export settings, so it must not cause a re-read: the base
    // source sends no signal and the comment stays on frame 48.
    model.exports().setAvidStartTimecodeText(u"00:59:59:00"_qs);
    QCOMPARE(base.count(), 0);
    QCOMPARE(shown(model), QStringList{u"0 48 Warm the colour / Ana"_qs});
}

// An author that is empty, blank or exactly "Unknown" counts as missing and takes the commenter
// name. The match is case-sensitive, so the last comment keeps its "unknown" unless the override
// is on, which replaces all five.
void ImportTest::commenterDefaults_data()
{
    // review.csv's authors in shown order: empty, Ana, two spaces, Unknown, unknown.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("overrideAll");
    QTest::addColumn<QStringList>("commenters");
    QTest::newRow("real name") << u"Lee"_qs << false
                               << QStringList{u"Lee"_qs, u"Ana"_qs, u"Lee"_qs, u"Lee"_qs, u"unknown"_qs};
    QTest::newRow("real name, override") << u"Lee"_qs << true
                                         << QStringList{u"Lee"_qs, u"Lee"_qs, u"Lee"_qs, u"Lee"_qs, u"Lee"_qs};
    // The name is used as typed, without trimming. The same holds for the blank and the empty
    // name, which are not swapped for the default.
    QTest::newRow("padded name kept as stored")
        << u" Lee "_qs << false << QStringList{u" Lee "_qs, u"Ana"_qs, u" Lee "_qs, u" Lee "_qs, u"unknown"_qs};
    QTest::newRow("empty name") << QString() << false
                                << QStringList{QString(), u"Ana"_qs, QString(), QString(), u"unknown"_qs};
    QTest::newRow("empty name, override") << QString() << true << QStringList(5, QString());
    QTest::newRow("the word Unknown") << u"Unknown"_qs << false
                                      << QStringList{u"Unknown"_qs, u"Ana"_qs, u"Unknown"_qs, u"Unknown"_qs,
                                                     u"unknown"_qs};
    QTest::newRow("blank name") << u"  "_qs << true << QStringList(5, u"  "_qs);
}

// The settings are made before open(), so the first read already applies them and no re-read is
// involved.
void ImportTest::commenterDefaults()
{
    QFETCH(QString, name);
    QFETCH(bool, overrideAll);
    QFETCH(QStringList, commenters);
    ConverterModel &model = *m_model;
    model.imports().setCommenterName(name);
    model.imports().setOverrideImportedCommenter(overrideAll);
    model.open({fixture(u"review.csv"_qs)});
    // The fetched column hides the helper of the same name, so the call needs the leading "::".
    QCOMPARE(::commenters(model), commenters);
}

// A re-read that yields no comments takes away source and base source but keeps the file data, the
// exclusions, the undo steps and the unsaved mark. A later setting that suits the file can then
// bring the review back.
void ImportTest::failedReReadKeepsTheExport()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    model.editing().setExcluded({3});
    // Gives the stack one step that has to survive both the failure and the recovery. The stack
    // owns the entry once it is pushed.
    model.undoStack()->push(new HistoryEntry);
    model.editing().markChangedBeyondUndo();
    const auto data = model.fileData();

    // The comments are no times: every row is skipped, and the error says so.
    ImportSettingsTesting::setCsvColumnMapping(model, columns(u"Comment"_qs, u"Timecode"_qs));
    const QString noTimes = noComments + u" 5 comment(s) with no frame (general notes) were not converted.";
    QVERIFY(!model.baseSource());
    QVERIFY(!model.source());
    QVERIFY(!model.hasSource());
    QCOMPARE(model.messages().errorMessage(), noTimes);
    QCOMPARE(model.fileData(), data);
    QCOMPARE(model.editing().excluded(), Model::CommentIndexes{3});
    QCOMPARE(model.undoStack()->count(), 1);
    QVERIFY(model.hasUnsavedChanges());
    // A setting that does not suit the file either keeps the error up.
    model.imports().setDurationFramesText(u"500"_qs);
    QCOMPARE(model.messages().errorMessage(), noTimes);

    // The first argument names the time column and the second the text column, so this undoes the
    // swap above. The 500 frames typed while the read was failing were kept and now set the
    // length.
    ImportSettingsTesting::setCsvColumnMapping(model, columns(u"Timecode"_qs, u"Comment"_qs, u"Author"_qs));
    QVERIFY(!model.messages().errorMessage());
    QCOMPARE(model.source()->comments.size(), 5);
    QCOMPARE(model.source()->totalFrames, 500);
    QCOMPARE(model.editing().excluded(), Model::CommentIndexes{3});
    QCOMPARE(model.undoStack()->count(), 1);
}

// Ids are matched by comment index over re-reads, as frames and positions may change with a
// setting. The selection is stored as an id and so stays on its comment.
void ImportTest::reReadKeepsCommentIDs()
{
    ConverterModel &model = *m_model;
    model.open({fixture(u"review.csv"_qs)});
    QHash<qint64, QUuid> ids;
    for (const ReviewComment &c : model.source()->comments)
        ids.insert(c.index, c.id);
    model.editing().setSelectedCommentID(ids.value(2));

    // At 24 fps frame 108 is 4 seconds and 12 frames; at 25 fps that is 4 x 25 + 12 = 112.
    model.imports().setFrameRate(FrameRate(Rational(25, 1), u"25"_qs));
    QCOMPARE(shown(model).at(3), u"2 112 Logo flash / Vellumar User"_qs);
    for (const ReviewComment &c : model.source()->comments)
        QCOMPARE(c.id, ids.value(c.index));
    QCOMPARE(model.editing().selectedCommentID(), ids.value(2));

    // Also across a re-read that failed in between.
    ImportSettingsTesting::setCsvColumnMapping(model, columns(u"Comment"_qs, u"Timecode"_qs));
    QVERIFY(!model.source());
    // Without a mapping the columns are recognised from the headers again. The ids must come back
    // although there was no source in between to take them from.
    ImportSettingsTesting::setCsvColumnMapping(model, std::nullopt);
    for (const ReviewComment &c : model.source()->comments)
        QCOMPARE(c.id, ids.value(c.index));

    // Another import is another export: its comments are new.
    model.open({fixture(u"review.csv"_qs)});
    // The first comment shown has index 1, so it is compared with the old id of that index.
    QVERIFY(model.source()->comments.first().id != ids.value(1));
}

// The class uses Q_OBJECT inside a .cpp file, which is why moc's output has to be included here.
QTEST_MAIN(ImportTest)
#include "tst_import.moc"
