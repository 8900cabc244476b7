/*
 * Takes review documents through saving, opening and replacing, and checks both the file on disk
 * and the state the model is left in. Tests that need unsaved work start from openEditedReview();
 * others write a small document themselves and open it. saveAnswering() scripts the save panel,
 * and the saved file is decoded again to compare it with the review. One short video serves the
 * whole run, while fixture and model are new for each test and are taken down model first. Media
 * loads, library scans and dialog answers arrive through the event loop, so the tests wait for
 * them before comparing.
 */
#include "documenttesting.h"
#include "importtesting.h"
#include "layertesting.h"
#include "librarytesting.h"
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "testvideo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace DocumentTesting;
using ImportTesting::fixture;

class DocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip();
    void wholeFileReads_data();
    void wholeFileReads();
    void proposedNames_data();
    void proposedNames();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void cancelledOrNothingToSave();
    void badDocumentsKeepTheReview_data();
    void badDocumentsKeepTheReview();
    void framesMoveIntoTheVideoAndRoundsStay();
    void documentVideo_data();
    void documentVideo();
    void documentLibrary_data();
    void documentLibrary();
    void unsavedMarkAcrossSaves();
    void roundFilterOnADocument();
    void legacyRoundFloorIsWrittenBack();
    void questionBeforeReplacing_data();
    void questionBeforeReplacing();
    void questionBeforeApplyingAMapping();

private:
    /// The CSV fixture with one comment written in the application and one left out.
    void openEditedReview();
    /// Saves, answering the save panel with the path when it is asked for.
    std::optional<bool> saveAnswering(const std::optional<QString> &path,
                                      SaveCommand command = SaveCommand::save)
    {
        return DocumentTesting::saveAnswering(*m_model, m_fixture->dialogs, path, command);
    }

    // Shared by the whole run. A test that moves or renames the video must work on a copy, or the
    // tests after it lose theirs.
    QTemporaryDir m_media;
    /// 50 frames at 25 fps, 320 by 180.
    QString m_video;
    // Declared before the model, so that the model is destroyed first even when cleanup() hasn't
    // run.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void DocumentsTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    m_video = m_media.filePath(u"Cut.mov"_qs);
    const QString failure = TestVideo::makeVideo(m_video);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void DocumentsTest::init()
{
    // Nothing has to be reset here, since cleanup() has already taken down the previous test's
    // model and fixture.
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

void DocumentsTest::cleanup()
{
    // A load held at its gate is let go, so that the model can wait for its worker.
    m_fixture->gates.open(Model::JobKind::mediaLoad);
    // The model uses the fixture's gates, dialogs and settings, so it must be gone before they
    // are.
    m_model.reset();
    m_fixture.reset();
}

void DocumentsTest::openEditedReview()
{
    m_model->open({fixture(u"review.csv"_qs)});
    QVERIFY(m_model->hasSource());
    // Frame 48 already has an imported comment, so the review holds two on one frame and the saved
    // order between them can be checked. The slashes in the text serve the check of the written
    // JSON.
    LayerTesting::addComment(*m_model, 48, u"Mine: see /shots/12"_qs);
    m_model->editing().setIncluded(false, LayerTesting::commentAt(*m_model, 3));
    QVERIFY(m_model->hasUnsavedChanges());
}

void DocumentsTest::roundTrip()
{
    openEditedReview();
    // A copy, because the model's source is replaced when the saved file is reopened further down.
    const CommentSource shown = *m_model->source();
    const QString path = m_fixture->path(u"Review Notes.vellumar"_qs);

    QCOMPARE(saveAnswering(path), std::optional<bool>(true));
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 1);
    const Model::SaveLocationRequest request = m_fixture->dialogs.saveRequests.first();
    QCOMPARE(request.proposedName, u"review"_qs);
    QCOMPARE(request.suffix, u"vellumar"_qs);

    const QByteArray bytes = readAll(path);
    const VellumarDocument saved = VellumarDocument::decode(bytes);
    QCOMPARE(saved.version, 1);
    QCOMPARE(saved.name, shown.name);
    QCOMPARE(saved.frameRateNumerator, 24);
    QCOMPARE(saved.frameRateDenominator, 1);
    QCOMPARE(saved.frameRateLabel, u"24"_qs);
    QCOMPARE(saved.totalFrames, shown.totalFrames);
    QCOMPARE(saved.width, shown.width);
    QCOMPARE(saved.height, shown.height);
    QCOMPARE(saved.importedFrom, u"review.csv"_qs);
    // A review from a CSV alone has no video, library or web review rounds, and the document
    // leaves those fields unset.
    QVERIFY(!saved.videoPath && !saved.libraryPath && !saved.webReviewRounds && !saved.webReviewRoundsGenerated);
    // Frame order, the written comment (index -1) before the read one on its frame, the
    // excluded comment included.
    QCOMPARE(frames(saved), (QList<qint64>{24, 48, 48, 72, 108, 120}));
    QCOMPARE(saved.comments.at(1).text, u"Mine: see /shots/12"_qs);
    QCOMPARE(saved.comments.size(), shown.comments.size());
    // The text is looked up in the raw bytes to show that its slashes are written plainly and not
    // as "\/".
    QVERIFY(bytes.contains("\"Mine: see /shots/12\""));
    // The keys come in alphabetical order. That keeps two saves of one review comparable line by
    // line.
    QVERIFY(bytes.indexOf("\"comments\"") < bytes.indexOf("\"frameRateDenominator\""));
    QVERIFY(bytes.indexOf("\"frameRateDenominator\"") < bytes.indexOf("\"importedFrom\""));
    QVERIFY(bytes.indexOf("\"importedFrom\"") < bytes.indexOf("\"version\""));

    QCOMPARE(m_model->messages().statusMessage(), u"Saved to Review Notes.vellumar."_qs);
    QCOMPARE(m_model->documentURL(), path);
    QCOMPARE(m_model->documentName(), u"Review Notes"_qs);
    QVERIFY(!m_model->hasUnsavedChanges());

    // A second save writes at once.
    m_model->editing().toggleCompleted(LayerTesting::commentAt(*m_model, 0));
    // The answer would be a cancel if the panel were asked. The true result and the unchanged
    // request count show that Save wrote straight to the known file.
    QCOMPARE(saveAnswering(std::nullopt), std::optional<bool>(true));
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 1);
    QCOMPARE(VellumarDocument::decode(readAll(path)).comments.size(), shown.comments.size());
    QVERIFY(!m_model->hasUnsavedChanges());

    // Reopened, the saved comments are the new base in stored order.
    const VellumarDocument stored = VellumarDocument::decode(readAll(path));
    m_model->open({path});
    QCOMPARE(m_model->origin(), Model::Origin::document);
    // fileName() belongs to an imported export; a review read from a document has its
    // documentURL() instead.
    QVERIFY(!m_model->fileName());
    QCOMPARE(m_model->documentURL(), path);
    // The comment written in the application had index -1 and now has an ordinary index like the
    // others: after reopening, nothing sets it apart from the imported ones.
    QCOMPARE(LayerTesting::sourceIndexes(*m_model), (QList<qint64>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(storedComments(m_model->source()->comments), stored.comments);
    QVERIFY(m_model->editing().excluded().isEmpty());
    // The excluded comment was saved with the others, but not the fact that it was left out, so
    // all six are included again.
    QCOMPARE(m_model->editing().includedCommentCount(), 6);
    QCOMPARE(m_model->undoStack()->count(), 0);
    // The numbering of written comments starts anew at -1. It can't collide with the reopened
    // ones, which count up from 0.
    QCOMPARE(m_model->editing().nextAuthoredIndex(), -1);
    QVERIFY(m_model->messages().visibleWarnings().isEmpty());
    QVERIFY(!m_model->messages().statusMessage());
    QVERIFY(!m_model->messages().errorMessage());
    QVERIFY(!m_model->imports().needsImportSettings());
    QVERIFY(!m_model->hasUnsavedChanges());

    QCOMPARE(saveAnswering(std::nullopt), std::optional<bool>(true));
    const VellumarDocument again = VellumarDocument::decode(readAll(path));
    // Once reopened, the review comes from the document and no longer from an export, so the name
    // of the CSV isn't written a second time.
    QVERIFY(!again.importedFrom);
    QCOMPARE(again.comments, stored.comments);
}

void DocumentsTest::wholeFileReads_data()
{
    QTest::addColumn<qsizetype>("size");
    // 4 << 20 is 4,194,304 bytes, which the rows below treat as one block of the read. If the
    // block size of readWholeFile() changes, this must follow, or the edge cases are no longer
    // met.
    constexpr qsizetype block = qsizetype(4) << 20;
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("one byte") << qsizetype(1);
    // Around the read's block: the end is found by a read of its own.
    QTest::newRow("a byte short of a block") << block - 1;
    QTest::newRow("one block") << block;
    QTest::newRow("a byte over a block") << block + 1;
    // 8,388,611 bytes: two full blocks and three bytes over.
    QTest::newRow("blocks and a part") << 2 * block + 3;
}

void DocumentsTest::wholeFileReads()
{
    QFETCH(qsizetype, size);
    // The loop below sets each byte, so filling the array first would be wasted work.
    QByteArray bytes(size, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, and so would look the same at the start of each block.
    // Adding i / 251 shifts the pattern: byte 0 is 0, while byte 4,194,304 is 70. A block that is
    // read twice, left out or put in the wrong place therefore shows up in the comparison.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    const QString path = m_media.filePath(u"whole.bin"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), size);
    file.close();

    std::vector<double> reached;
    // A default stop token can never be asked to stop, so the read runs to its end and the monitor
    // only collects the progress.
    const ReadMonitor monitor(std::stop_token(), [&reached](double fraction) { reached.push_back(fraction); });
    const Model::ReadFile read = Model::readWholeFile(path, monitor);
    QVERIFY(read.data);
    QCOMPARE(read.data->size(), size);
    QVERIFY(*read.data == bytes);
    QVERIFY(read.failure.isEmpty());
    // Holds for the empty file as well, which must report progress at least once. It is also
    // checked before front() and back(), which are undefined on an empty vector.
    QVERIFY(!reached.empty());
    // Progress may stand still but never go back, and it stays between 0 and 1.
    QVERIFY(std::is_sorted(reached.begin(), reached.end()));
    QVERIFY(reached.front() >= 0 && reached.back() <= 1);
}

void DocumentsTest::proposedNames_data()
{
    QTest::addColumn<QString>("documentFile");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("comment export") << QString() << u"review.csv"_qs << u"review"_qs;
    // The document's own file name wins over the name of the comment set.
    QTest::newRow("document file") << u"Cut 3.vellumar"_qs << u"review.csv"_qs << u"Cut 3"_qs;
    QTest::newRow("empty name") << QString() << QString() << u"Comments"_qs;
    // Slashes and the colon become hyphens, the extension goes and the leading dots are dropped,
    // so the name can't lead into another folder or start as a hidden file. The inner ".." may
    // stay, since without slashes it is plain text.
    QTest::newRow("path in the name") << QString() << u"../../x/Ep1:Cut.mov"_qs << u"-..-x-Ep1-Cut"_qs;
}

void DocumentsTest::proposedNames()
{
    QFETCH(QString, documentFile);
    QFETCH(QString, setName);
    QFETCH(QString, proposed);
    CommentSource set;
    set.name = setName;
    // The set goes in as the base and the source is rebuilt from it, so a row can try a name that
    // no fixture file has to carry.
    ModelTesting::setBaseSource(*m_model, set);
    m_model->rebuildSource();
    if (!documentFile.isEmpty())
        ModelTesting::setDocumentURL(*m_model, m_fixture->path(documentFile));

    QSignalSpy asked(&m_fixture->dialogs, &ScriptedDialogs::saveLocationRequested);
    m_model->saveDocumentAs();
    // Asked from the event loop, not from inside the call.
    QCOMPARE(asked.count(), 0);
    // No answer is queued, so the panel stays open; the test looks only at what it was asked.
    QVERIFY(asked.wait());
    const QString name = m_fixture->dialogs.saveRequests.last().proposedName;
    QCOMPARE(name, proposed);
    QVERIFY(!name.contains(u'/') && !name.contains(u':'));
    QCOMPARE(m_fixture->dialogs.saveRequests.last().message, u"Save Review"_qs);
}

void DocumentsTest::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("save") << false;
    QTest::newRow("save as") << true;
}

// A document is saved once while its folder is writable and then again while it is locked. The
// failed save must leave the file, the document URL and the unsaved mark as they were.
void DocumentsTest::failedWriteKeepsTheOldFile()
{
    QFETCH(bool, saveAs);
    openEditedReview();
    QVERIFY(QDir(m_fixture->path({})).mkpath(u"locked"_qs));
    const QString path = m_fixture->path(u"locked/Notes.vellumar"_qs);
    QCOMPARE(saveAnswering(path), std::optional<bool>(true));
    const QByteArray old = readAll(path);
    // The review must differ from the file by now. Otherwise a save that did overwrite it would
    // write the same comments and could pass for one that didn't.
    m_model->editing().deleteComment(LayerTesting::commentAt(*m_model, 0));
    // For Save As the open document lies elsewhere, so a failed write that still took over the
    // chosen path would show in documentURL().
    if (saveAs)
        ModelTesting::setDocumentURL(*m_model, m_fixture->path(u"Elsewhere.vellumar"_qs));
    const std::optional<QString> documentURL = m_model->documentURL();

    std::optional<bool> written;
    {
        // The inner scope ends the lock right after the save, before the folder is read and long
        // before the fixture removes it.
        const UnwritableFolder locked(m_fixture->path(u"locked"_qs));
        written = saveAs ? saveAnswering(path, SaveCommand::saveAs) : saveAnswering(std::nullopt);
    }
    QCOMPARE(written, std::optional<bool>(false));
    QCOMPARE(readAll(path), old);
    QVERIFY(m_model->messages().errorMessage()->startsWith(u"Saving failed: "_qs));
    QVERIFY(m_model->hasUnsavedChanges());
    QCOMPARE(m_model->documentURL(), documentURL);
    // The old document is still the one file listed, so the failed write left no partial file
    // beside it.
    QCOMPARE(QDir(m_fixture->path(u"locked"_qs)).entryList(QDir::Files), QStringList{u"Notes.vellumar"_qs});
}

void DocumentsTest::cancelledOrNothingToSave()
{
    // Nothing to save: false at once, no panel, no message.
    std::optional<bool> written;
    m_model->save([&written](bool ok) { written = ok; });
    QCOMPARE(written, std::optional<bool>(false));
    // Cleared so that the false from save() can't pass for the answer of saveDocumentAs().
    written.reset();
    m_model->saveDocumentAs([&written](bool ok) { written = ok; });
    QCOMPARE(written, std::optional<bool>(false));
    QVERIFY(m_fixture->dialogs.saveRequests.isEmpty());
    QVERIFY(!m_model->messages().errorMessage() && !m_model->messages().statusMessage());

    // A cancelled panel changes nothing.
    openEditedReview();
    // A message from before must survive the cancel, which shows that a cancelled save neither
    // reports nor clears anything.
    MessageTesting::setStatusMessage(*m_model, u"Earlier"_qs);
    QCOMPARE(saveAnswering(std::nullopt), std::optional<bool>(false));
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 1);
    QVERIFY(!m_model->documentURL());
    QVERIFY(m_model->hasUnsavedChanges());
    QCOMPARE(m_model->messages().statusMessage(), u"Earlier"_qs);
    QVERIFY(!m_model->messages().errorMessage());
}

void DocumentsTest::badDocumentsKeepTheReview_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString damaged = u"This isn't a Vellumar document, or it has been damaged."_qs;
    QByteArray tooNew = minimalDocument().encoded();
    // The replacement depends on the exact spacing of the encoder, one space after the colon. When
    // nothing matches, replace() changes nothing and the document stays valid, so these rows must
    // follow the format if it changes.
    tooNew.replace("\"version\": 1", "\"version\": 2");
    QByteArray wrongType = minimalDocument().encoded();
    wrongType.replace("\"totalFrames\": 100", "\"totalFrames\": \"100\"");
    QTest::newRow("too new") << tooNew
                             << u"This document was written by a newer version of Vellumar. Update Vellumar to open it."_qs;
    // The text breaks off inside the comment list, as in a file that was only partly written.
    QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"comments\": [") << damaged;
    QTest::newRow("wrong type") << wrongType << damaged;
}

void DocumentsTest::badDocumentsKeepTheReview()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    openEditedReview();
    // Layers, source and undo steps are kept from before, so that the comparison covers the user's
    // own edits and not just the comments shown.
    const Model::CommentLayers layers = m_model->editing().commentLayers();
    const std::optional<CommentSource> source = m_model->source();
    const int steps = m_model->undoStack()->count();
    const QString path = m_fixture->path(u"Bad.vellumar"_qs);
    writeBytes(path, bytes);

    m_model->open({path});
    QCOMPARE(m_model->messages().errorMessage(), u"Can't open Bad.vellumar: "_qs + message);
    // The review has unsaved changes, yet no question is asked: the file is read and rejected
    // first, and the user isn't bothered about a replacement that can't happen.
    QVERIFY(m_fixture->dialogs.alerts.isEmpty());
    QCOMPARE(m_model->source(), source);
    QCOMPARE(m_model->editing().commentLayers(), layers);
    QCOMPARE(m_model->undoStack()->count(), steps);
    QCOMPARE(m_model->origin(), Model::Origin::commentExport);
    QVERIFY(m_model->hasUnsavedChanges());
}

// Opens a document with frames outside its range and an extreme round number. The frames are moved
// into range for the review only, while the round is kept exactly and the file isn't rewritten.
void DocumentsTest::framesMoveIntoTheVideoAndRoundsStay()
{
    VellumarDocument document = minimalDocument();
    // The document has 100 frames, numbered 0 to 99, so frame 100 is the first one past the end.
    document.comments = {stored(-5, u"before the start"_qs), stored(100, u"at the end"_qs),
                         stored(9000, u"far past"_qs), stored(7, u"huge round"_qs)};
    // The largest 64-bit value must come back unchanged. On the way through a double it would
    // become 2^63, which no longer fits.
    document.comments[3].reviewRound = std::numeric_limits<qint64>::max();

    // Too large for 32 bits, so a reader that narrows the frame number before clamping it would
    // end up on a wrong frame.
    document.comments.append(stored(std::int64_t(1) << 62, u"beyond any video"_qs));
    const QString path = m_fixture->path(u"Odd.vellumar"_qs);
    writeBytes(path, document.encoded());
    const QByteArray onDisk = readAll(path);

    m_model->openDocument(path);
    QVERIFY(!m_model->messages().errorMessage());
    // Frames outside the video move to its nearest end, saying so; the file stays as it was.
    QList<VellumarDocument::StoredComment> shown{document.comments[0], document.comments[3], document.comments[1],
                                                 document.comments[2], document.comments[4]};
    shown[0].frame = 0;
    for (const qsizetype past : {2, 3, 4})
        shown[past].frame = 99;
    // Indexes follow the stored order; the set shows them by frame.
    QCOMPARE(LayerTesting::sourceIndexes(*m_model), (QList<qint64>{0, 3, 1, 2, 4}));
    // Three comments now share frame 99 and keep their stored order 1, 2, 4. The one on frame 7
    // moves ahead of them although it is stored fourth.
    QCOMPARE(storedComments(m_model->source()->comments), shown);
    QCOMPARE(m_model->messages().statusMessage(),
             u"3 landed past the end of the video and were clamped to the last frame. 1 landed before the start of "
             u"the video and were moved to the first frame."_qs);
    QCOMPARE(readAll(path), onDisk);
    QCOMPARE(m_model->editing().availableReviewRounds(), QList<qint64>{std::numeric_limits<qint64>::max()});
}

namespace {

// Which of the two location fields a document carries and whether they still lead to the file. The
// video and the library tests share it.
enum class Stored { bookmark, path, foreignBookmark, moved, nothing };

// The length is given because the bytes contain nulls; without it the array would end at the first
// one. No bookmark made on this system looks like this, so resolving it must fail and the path has
// to serve.
const QByteArray foreignBookmark("book\0\0\0\x02mark-written-elsewhere", 28);

/// Writes where `target` is into the bookmark and path fields as the row says; a moved target
/// is renamed away after its bookmark was made.
bool storeLocation(Stored where, const QString &target, std::optional<QByteArray> &bookmark,
                   std::optional<QString> &path)
{
    switch (where) {
    case Stored::bookmark:
        bookmark = Model::bookmarkData(target);
        // The path leads nowhere, so the file can only be found through the bookmark.
        path = target + u".gone"_qs;
        return true;
    case Stored::path:
        path = target;
        return true;
    case Stored::foreignBookmark:
        bookmark = foreignBookmark;
        path = target;
        return true;
    case Stored::moved:
        // The bookmark must be made while the file is still in its place; renaming it first would
        // leave nothing to make it from.
        bookmark = Model::bookmarkData(target);
        path = target;
        return QFile::rename(target, target + u".moved"_qs);
    case Stored::nothing:
        return true;
    }
    // Reached only by a value outside the enumeration, and it makes the caller's QVERIFY fail.
    return false;
}

} // namespace

// Lets the test data carry the enumeration in a QVariant. The macro specialises a template of Qt
// and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Stored)

void DocumentsTest::documentVideo_data()
{
    QTest::addColumn<Stored>("where");
    QTest::newRow("by bookmark") << Stored::bookmark;
    QTest::newRow("by path") << Stored::path;
    QTest::newRow("bookmark from another system") << Stored::foreignBookmark;
    QTest::newRow("moved") << Stored::moved;
    QTest::newRow("no video information") << Stored::nothing;
}

// Opens a document that refers to a video in the way its row says. When the video is found, the
// review takes over its timing; when it isn't, the review opens all the same with the values
// stored in the document.
void DocumentsTest::documentVideo()
{
    QFETCH(Stored, where);
    const QString video = m_fixture->path(u"Interview.mov"_qs);
    // Each row works on a copy of its own, because the "moved" row renames it.
    QVERIFY(QFile::copy(m_video, video));
    VellumarDocument document = minimalDocument();
    // Frame 80 lies within the document's 100 frames but past the end of the 50-frame video.
    document.comments = {stored(10, u"early"_qs), stored(80, u"past the video's end"_qs)};
    QVERIFY(storeLocation(where, video, document.videoBookmark, document.videoPath));
    const QString path = m_fixture->path(u"Video.vellumar"_qs);
    writeBytes(path, document.encoded());

    m_model->open({path});
    QVERIFY(!m_model->messages().errorMessage());
    // Both cases leave the review without a picture. Only the moved video gets a message, since a
    // document that names no video has nothing to report as missing.
    if (where == Stored::moved || where == Stored::nothing) {
        QVERIFY(!m_model->isLoadingMedia());
        QVERIFY(!m_model->media());
        QCOMPARE(m_model->messages().statusMessage(),
                 where == Stored::moved ? std::optional<QString>(u"The video isn't where this document left it "
                                                                  u"(Interview.mov): locate it to see the picture again."_qs)
                                         : std::nullopt);
        // Without a video the length stored in the document stands.
        QCOMPARE(m_model->source()->totalFrames, 100);
        return;
    }
    QVERIFY(!m_model->messages().statusMessage());
    // The document is open at once, but its video loads in a job, so the media appears only later.
    QTRY_VERIFY(m_model->media() && !m_model->isLoadingMedia());
    QCOMPARE(LibraryTesting::loadedPath(*m_model), video);
    QVERIFY(m_model->playerController());
    // The set takes the video's timing and size; the comments stay on their frames.
    const CommentSource &source = *m_model->source();
    QCOMPARE(source.frameRate, LayerTesting::rate(25));
    QCOMPARE(source.totalFrames, 50);
    QCOMPARE(source.width, 320);
    QCOMPARE(source.height, 180);
    // Frame 80 isn't clamped to 49 when the shorter video arrives: loading a video must not alter
    // saved comments.
    QCOMPARE(frames(source.comments), (QList<qint64>{10, 80}));
    // The new rate, length and size come from loading and not from the user, so they don't count
    // as changes to save.
    QVERIFY(!m_model->hasUnsavedChanges());
    QCOMPARE(m_model->origin(), Model::Origin::document);

    // Saved again, the document names the video by path and by bookmark.
    QCOMPARE(saveAnswering(std::nullopt), std::optional<bool>(true));
    const VellumarDocument saved = VellumarDocument::decode(readAll(path));
    // Both fields are written whichever one led to the video. In the bookmark row this replaces
    // the stale ".gone" path, and in the path row it adds the bookmark that was missing.
    QCOMPARE(saved.videoPath, video);
    QCOMPARE(saved.videoBookmark, Model::bookmarkData(video));
    QCOMPARE(saved.totalFrames, 50);
}

void DocumentsTest::documentLibrary_data()
{
    QTest::addColumn<Stored>("where");
    QTest::newRow("by bookmark") << Stored::bookmark;
    QTest::newRow("by path") << Stored::path;
    QTest::newRow("bookmark from another system") << Stored::foreignBookmark;
    QTest::newRow("no library information") << Stored::nothing;
}

// A library is already chosen when the document opens, so the rows show both outcomes: a document
// that names a library replaces the choice, and one that names none leaves it alone.
void DocumentsTest::documentLibrary()
{
    QFETCH(Stored, where);
    const QString earlier = m_fixture->path(u"Earlier.fcpbundle"_qs);
    const QString library = m_fixture->path(u"Lib.fcpbundle"_qs);
    QVERIFY(LibraryTesting::makeLibrary(earlier, {u"Old Event"_qs}));
    QVERIFY(LibraryTesting::makeLibrary(library, {u"EventA"_qs, u"EventB"_qs}));
    m_model->library().chooseLibrary(earlier);
    QTRY_COMPARE(m_model->library().availableEvents(), QStringList{u"Old Event"_qs});
    // The choice is also remembered in the settings, which is compared later to see whether
    // opening the document changed it.
    const QVariant earlierKey = m_fixture->settings().value(u"finalCutLibraryBookmark"_qs);
    QVERIFY(earlierKey.isValid());

    VellumarDocument document = minimalDocument();
    QVERIFY(storeLocation(where, library, document.libraryBookmark, document.libraryPath));
    const QString path = m_fixture->path(u"Library.vellumar"_qs);
    writeBytes(path, document.encoded());

    m_model->open({path});
    QVERIFY(!m_model->messages().errorMessage());
    if (where == Stored::nothing) {
        QCOMPARE(m_model->library().libraryLocation(), earlier);
        QCOMPARE(m_fixture->settings().value(u"finalCutLibraryBookmark"_qs), earlierKey);
        // The document's scan lists the chosen library's events again.
        QTRY_VERIFY(!m_model->library().isScanningLibrary());
        QCOMPARE(m_model->library().availableEvents(), QStringList{u"Old Event"_qs});
        return;
    }
    QCOMPARE(m_model->library().libraryLocation(), library);
    // The document's library becomes the remembered choice, just as if the user had picked it.
    QCOMPARE(m_fixture->settings().value(u"finalCutLibraryBookmark"_qs).toByteArray(), *Model::bookmarkData(library));
    QTRY_COMPARE(m_model->library().availableEvents(), (QStringList{u"EventA"_qs, u"EventB"_qs}));
    QVERIFY(!m_model->library().isScanningLibrary());

    QCOMPARE(saveAnswering(std::nullopt), std::optional<bool>(true));
    const VellumarDocument saved = VellumarDocument::decode(readAll(path));
    QCOMPARE(saved.libraryPath, library);
    QCOMPARE(saved.libraryBookmark, Model::bookmarkData(library));
}

// The saved mark follows a position in the undo history. Moving away from that position makes the
// review unsaved, and coming back to it makes it saved again without a write.
void DocumentsTest::unsavedMarkAcrossSaves()
{
    m_model->open({fixture(u"review.csv"_qs)});
    m_model->editing().toggleCompleted(LayerTesting::commentAt(*m_model, 1));
    QCOMPARE(saveAnswering(m_fixture->path(u"First.vellumar"_qs)), std::optional<bool>(true));
    QVERIFY(!m_model->hasUnsavedChanges());
    m_model->undoStack()->undo();
    QVERIFY(m_model->hasUnsavedChanges());
    m_model->undoStack()->redo();
    QVERIFY(!m_model->hasUnsavedChanges());

    m_model->editing().toggleCompleted(LayerTesting::commentAt(*m_model, 2));
    QCOMPARE(saveAnswering(m_fixture->path(u"Second.vellumar"_qs), SaveCommand::saveAs),
             std::optional<bool>(true));
    QCOMPARE(m_model->documentURL(), m_fixture->path(u"Second.vellumar"_qs));
    QVERIFY(!m_model->hasUnsavedChanges());
    // This leads back to the step that First.vellumar was saved at, but the mark moved on with the
    // second save, so the review counts as unsaved against Second.vellumar.
    m_model->undoStack()->undo();
    QVERIFY(m_model->hasUnsavedChanges());
    m_model->undoStack()->redo();
    QVERIFY(!m_model->hasUnsavedChanges());
}

void DocumentsTest::roundFilterOnADocument()
{
    VellumarDocument document = minimalDocument();
    // The indexes 0 and 2 belong to round 1, and 1 and 3 to round 2.
    document.comments = {stored(10, u"one a"_qs, 1), stored(20, u"two a"_qs, 2), stored(30, u"one b"_qs, 1),
                         stored(40, u"two b"_qs, 2)};
    const QString path = m_fixture->path(u"Rounds.vellumar"_qs);
    writeBytes(path, document.encoded());
    m_model->openDocument(path);
    QCOMPARE(m_model->editing().availableReviewRounds(), (QList<qint64>{1, 2}));

    // Check All under the filter includes only what it shows.
    m_model->editing().excludeFromExport(m_model->source()->comments);
    m_model->editing().setSelectedReviewRound(2);
    m_model->editing().includeInExport(m_model->editing().visibleComments());
    // All four were excluded first. Under the filter for round 2 only 1 and 3 are visible, so
    // including the visible ones leaves 0 and 2 out.
    QCOMPARE(m_model->editing().excluded(), (Model::CommentIndexes{0, 2}));

    // Deleting the round's last comment clears the filter; the undo leaves it cleared.
    m_model->editing().deleteComment(LayerTesting::commentAt(*m_model, 1));
    // Index 3 still belongs to round 2, so the filter has something to show and stays.
    QCOMPARE(m_model->editing().selectedReviewRound(), std::optional<qint64>(2));
    // The number is the comment's index, not its place: only three comments are left, and 3 still
    // finds "two b".
    m_model->editing().deleteComment(LayerTesting::commentAt(*m_model, 3));
    QCOMPARE(m_model->editing().selectedReviewRound(), std::nullopt);
    m_model->undoStack()->undo();
    // The undo brings the comment and its round back, yet the filter isn't restored, since it is a
    // view setting outside the history.
    QCOMPARE(m_model->editing().availableReviewRounds(), (QList<qint64>{1, 2}));
    QCOMPARE(m_model->editing().selectedReviewRound(), std::nullopt);

    // A comment written under the filter carries no round: the filter goes so that it shows.
    m_model->editing().setSelectedReviewRound(2);
    LayerTesting::addComment(*m_model, 50, u"new"_qs);
    QCOMPARE(m_model->editing().selectedReviewRound(), std::nullopt);
    // Frame 50 comes after the last stored comment on 40, so the new comment is the last one
    // shown.
    QCOMPARE(m_model->editing().visibleComments().last().text, u"new"_qs);
}

// A document may carry only a number of generated rounds and no list of them. The number is kept
// as a floor and must survive a save, or the information would be lost the first time such a file
// is written.
void DocumentsTest::legacyRoundFloorIsWrittenBack()
{
    VellumarDocument document = minimalDocument();
    document.webReviewRoundsGenerated = 3;
    const QString path = m_fixture->path(u"Legacy.vellumar"_qs);
    writeBytes(path, document.encoded());

    m_model->openDocument(path);
    QCOMPARE(m_model->webReview().legacyWebReviewRoundFloor(), 3);
    // The floor alone creates no rounds: the list stays empty.
    QVERIFY(m_model->webReview().webReviewRounds().isEmpty());
    QCOMPARE(saveAnswering(std::nullopt), std::optional<bool>(true));
    QCOMPARE(VellumarDocument::decode(readAll(path)).webReviewRoundsGenerated, std::optional<qint64>(3));

    // The floor belongs to the document, so a reset clears it; reopening then shows that the 3
    // comes from the saved file and isn't left over in memory.
    m_model->resetDocument();
    QCOMPARE(m_model->webReview().legacyWebReviewRoundFloor(), 0);
    m_model->openDocument(path);
    QCOMPARE(m_model->webReview().legacyWebReviewRoundFloor(), 3);
}

namespace {

// The kind of file that is to replace the open review.
enum class Opened { commentExport, document };
// What the user answers, or why no question comes up at all.
enum class Situation { cancel, dontSave, saveToDocument, saveAsCancelled, unreadable, nothingUnsaved };

} // namespace

Q_DECLARE_METATYPE(Opened)
Q_DECLARE_METATYPE(Situation)

void DocumentsTest::questionBeforeReplacing_data()
{
    QTest::addColumn<Opened>("opened");
    QTest::addColumn<Situation>("situation");
    const std::pair<const char *, Opened> kinds[] = {{"export", Opened::commentExport}, {"document", Opened::document}};
    const std::pair<const char *, Situation> situations[] = {
        {"cancel", Situation::cancel},
        {"don't save", Situation::dontSave},
        {"save to the document file", Situation::saveToDocument},
        {"save as, panel cancelled", Situation::saveAsCancelled},
        {"unreadable file", Situation::unreadable},
        {"nothing unsaved", Situation::nothingUnsaved},
    };
    // Two kinds of file with six situations each give twelve rows.
    for (const auto &[kindName, kind] : kinds) {
        for (const auto &[situationName, situation] : situations)
            QTest::addRow("%s: %s", kindName, situationName) << kind << situation;
    }
}

// Opens a file and a video in one call while a review is open, and follows the question about
// unsaved comments through its answers. The order matters: answers are queued first, the question
// is checked right after open(), and the outcome only once the event loop has delivered the
// answer.
void DocumentsTest::questionBeforeReplacing()
{
    QFETCH(Opened, opened);
    QFETCH(Situation, situation);
    ScriptedDialogs &dialogs = m_fixture->dialogs;

    // The review open beforehand: from a document file when Save must write to it.
    const QString own = m_fixture->path(u"Own.vellumar"_qs);
    // With a document file behind the review, Save can write without a panel. The other unsaved
    // reviews come from a CSV and have no such file, so their Save has to ask for a place.
    if (situation == Situation::saveToDocument) {
        writeBytes(own, minimalDocument().encoded());
        m_model->openDocument(own);
        LayerTesting::addComment(*m_model, 5, u"unsaved note"_qs);
    } else if (situation == Situation::nothingUnsaved) {
        // A freshly opened export without edits has nothing to lose, so it is replaced without a
        // question.
        m_model->open({fixture(u"review.csv"_qs)});
    } else {
        openEditedReview();
    }
    const std::optional<CommentSource> before = m_model->source();
    const int steps = m_model->undoStack()->count();

    // What is opened: the file, then a video in the same call.
    QString path;
    if (opened == Opened::commentExport) {
        path = fixture(u"layered_review.csv"_qs);
    } else {
        path = m_fixture->path(u"Other.vellumar"_qs);
        VellumarDocument other = minimalDocument();
        other.comments = {stored(3, u"from the other document"_qs)};
        writeBytes(path, other.encoded());
    }
    if (situation == Situation::unreadable) {
        // This file is never created, so reading it fails whichever kind it is.
        path = m_fixture->path(opened == Opened::commentExport ? u"Missing.csv"_qs : u"Missing.vellumar"_qs);
    }
    const QString video = m_video;

    // The number is the button's place in the question checked below: 0 is Save, 1 is Don't Save
    // and 2 is Cancel.
    switch (situation) {
    case Situation::cancel:
        dialogs.queueAlertAnswer(2);
        break;
    case Situation::dontSave:
        dialogs.queueAlertAnswer(1);
        break;
    case Situation::saveToDocument:
        dialogs.queueAlertAnswer(0);
        break;
    case Situation::saveAsCancelled:
        dialogs.queueAlertAnswer(0);
        // Save is chosen, but the panel that follows is cancelled. This must end like a plain
        // Cancel, or the comments would be lost after the user asked to keep them.
        dialogs.queueSaveAnswer(std::nullopt);
        break;
    case Situation::unreadable:
    case Situation::nothingUnsaved:
        break;
    }
    // The video that follows a failed file is held until the review is judged: once it loads it
    // re-reads the open export at its own rate, which is a change of its own.
    if (situation == Situation::unreadable)
        m_fixture->gates.close(Model::JobKind::mediaLoad);
    // Made after the first review is open, so it counts only what open() below changes.
    QSignalSpy sourceChanged(m_model.get(), &ConverterModel::sourceChanged);
    m_model->open({path, video});

    // The question comes up within open() itself, so it can be checked without waiting. An
    // unreadable file fails before it would replace anything, and so asks nothing.
    const bool asks = situation != Situation::unreadable && situation != Situation::nothingUnsaved;
    QCOMPARE(dialogs.alerts.size(), asks ? 1 : 0);
    if (asks) {
        const Model::AlertRequest &question = dialogs.alerts.first();
        QCOMPARE(question.title, u"Save the comments first?"_qs);
        QCOMPARE(question.informativeText, u"Comments written in Vellumar are lost unless they're saved to a document."_qs);
        QCOMPARE(question.buttons,
                 (QList<Model::AlertButton>{{u"Save"_qs, Model::AlertButton::Role::accept},
                                            {u"Don't Save"_qs, Model::AlertButton::Role::destructive},
                                            {u"Cancel"_qs, Model::AlertButton::Role::reject}}));
        // Nothing changes while the question is up.
        QCOMPARE(sourceChanged.count(), 0);
    }

    // An unreadable file and both ways of cancelling leave the old review in place.
    const bool replaces = situation == Situation::dontSave || situation == Situation::saveToDocument
        || situation == Situation::nothingUnsaved;
    if (situation == Situation::saveAsCancelled)
        QTRY_COMPARE(dialogs.saveRequests.size(), 1);
    // The answer is delivered by the event loop, so the new review may appear only some turns
    // after open() has returned.
    if (replaces)
        QTRY_VERIFY(m_model->source() != before);
    // Let any late answer arrive before judging what stayed.
    drainEvents();
    if (replaces) {
        QCOMPARE(m_model->origin(), opened == Opened::document ? Model::Origin::document : Model::Origin::commentExport);
        QCOMPARE(m_model->undoStack()->count(), 0);
        QVERIFY(!m_model->hasUnsavedChanges());
    } else {
        QCOMPARE(m_model->source(), before);
        // The history must be kept with the review, so that the user can still undo the edits made
        // before the attempt.
        QCOMPARE(m_model->undoStack()->count(), steps);
    }
    if (situation == Situation::saveToDocument) {
        // The old review was replaced only after its unsaved note had reached the file. Replacing
        // it first would have saved the wrong comments or none.
        const VellumarDocument savedFirst = VellumarDocument::decode(readAll(own));
        QCOMPARE(savedFirst.comments.last().text, u"unsaved note"_qs);
    }
    if (situation == Situation::unreadable) {
        QVERIFY(m_model->messages().errorMessage()->contains(QFileInfo(path).fileName()));
        // Lets the held video load now that the review has been judged; with the gate still
        // closed, the wait below would run out.
        m_fixture->gates.open(Model::JobKind::mediaLoad);
    }
    // The video after the file in the same call: dropped with a Cancel, opened otherwise.
    if (situation == Situation::cancel || situation == Situation::saveAsCancelled) {
        QVERIFY(!m_model->media());
        QVERIFY(!m_model->isLoadingMedia());
    } else {
        QTRY_COMPARE(LibraryTesting::loadedPath(*m_model), video);
    }
}

// Opening an unknown CSV replaces nothing yet, so the question about unsaved comments waits until
// a mapping is applied. It comes up on each attempt, and cancelling keeps both the review and the
// form.
void DocumentsTest::questionBeforeApplyingAMapping()
{
    openEditedReview();
    const std::optional<CommentSource> before = m_model->source();
    m_model->open({fixture(u"unmapped.csv"_qs)});
    QVERIFY(m_model->imports().isChoosingCSVColumns());
    // The form is open, but the review is still untouched, so asking now would be too early.
    QVERIFY(m_fixture->dialogs.alerts.isEmpty());
    Model::PendingCSVMapping pending;
    pending.timeColumn = u"When"_qs;
    pending.textColumn = u"Remark"_qs;
    m_model->imports().setPendingCSVMapping(pending);

    // Cancel: the review and the form on its bytes stay.
    m_fixture->dialogs.queueAlertAnswer(2);
    m_model->applyPendingCSVMapping();
    QCOMPARE(m_fixture->dialogs.alerts.size(), 1);
    // Runs the event loop so that a replacement that came late in spite of the Cancel would be
    // seen.
    drainEvents();
    QCOMPARE(m_model->source(), before);
    QVERIFY(m_model->imports().isChoosingCSVColumns());

    // Don't Save: the mapped file replaces the review.
    m_fixture->dialogs.queueAlertAnswer(1);
    m_model->applyPendingCSVMapping();
    QTRY_COMPARE(m_model->fileName(), u"unmapped.csv"_qs);
    // The second attempt asks again, as the earlier Cancel isn't remembered as an answer.
    QCOMPARE(m_fixture->dialogs.alerts.size(), 2);
    QVERIFY(!m_model->imports().isChoosingCSVColumns());
    QCOMPARE(m_model->source()->comments.size(), 2);
}

QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"
