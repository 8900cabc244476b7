/*
 * Opens exports whose comment set carries a video's name and checks which file the model then
 * loads: one beside the export first, then one from the reference folders in their order, or none,
 * with the missing-video alert. The later tests check how the same folders feed the list of
 * discovered libraries. Folders, files and closed gates are mostly set up before makeModel(),
 * because the model reads its folder list and starts a discovery as it is made; a folder added
 * later needs a reload. Searches, loads and discoveries run as jobs, so the tests wait with QTRY
 * macros, hold a job at its gate to fix an order of events, and read the settled outcomes.
 */
#include "librarytesting.h"
#include "media/librarytarget.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/windowrequests.h"

#include <QSignalSpy>
#include <QTest>

using namespace LibraryTesting;
using Model::JobKind;
using Model::JobOutcome;
using Model::MediaRequester;

class ReferenceFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip every test function, so no test runs without the source
    // video.
    void initTestCase();
    void init();

    void theSearchLoadsTheFirstFoldersFile_data();
    void theSearchLoadsTheFirstFoldersFile();
    void aVideoFoundNowhere_data();
    void aVideoFoundNowhere();
    void aHitNeverReplacesTheUsersLoad();
    void theExportsFolderComesFirst_data();
    void theExportsFolderComesFirst();
    void lookupsBelongToTheirReview_data();
    void lookupsBelongToTheirReview();
    void aLinkLoopEndsTheSearch();
    void discoveryListsTheRootsAndTheFolders();
    void addingAFolderDiscoversItsLibrary_data();
    void addingAFolderDiscoversItsLibrary();
    void anOlderDiscoveryChangesNothing();

private:
    /// Adds the folders (made when missing) as reference folders, in order.
    bool addFolders(const QStringList &names);
    /// Opens the export of a set carrying this name.
    void openExport(ConverterModel &model, const QString &videoName);

    // Made once for the whole run; the tests place it under whatever names and folders they need.
    VideoSource m_video;
    // Replaced before each test and data row. Each test's model is a local, so it is gone before
    // the fixture it was made from is replaced.
    std::unique_ptr<ModelFixture> m_fixture;
};

void ReferenceFoldersTest::initTestCase()
{
    const QString failure = m_video.make();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void ReferenceFoldersTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
}

// Returns a bool because the QVERIFY macros return without a value. It stops at the first folder
// that fails, and an empty list succeeds, which the row without reference folders relies on. The
// order of the names is the order the search must keep.
bool ReferenceFoldersTest::addFolders(const QStringList &names)
{
    for (const QString &name : names) {
        if (!QDir().mkpath(m_fixture->path(name)) || !LibraryTarget::addSearchFolder(m_fixture->settings(), m_fixture->path(name)))
            return false;
    }
    return true;
}

// A failed check here returns from this helper alone: the test is marked as failed, but its
// remaining lines still run. The export always goes to review.csv in the fixture's root, so that
// root is the folder "beside the export". The set is checked without a turn of the event loop, so
// open() must have read this small file by the time it returns.
void ReferenceFoldersTest::openExport(ConverterModel &model, const QString &videoName)
{
    const QString path = m_fixture->path(u"review.csv"_qs);
    QVERIFY(writeExport(path, videoName));
    model.open({path});
    QCOMPARE(model.messages().errorMessage(), std::nullopt);
    QCOMPARE(model.source()->name, videoName);
}

void ReferenceFoldersTest::theSearchLoadsTheFirstFoldersFile_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("loaded");

    QTest::newRow("only in the second folder")
        << u"Interview.mov"_qs << QStringList{u"F1/Other.mov"_qs, u"F2/Interview.mov"_qs} << u"F2/Interview.mov"_qs;
    // Folder order outranks depth: the file two levels down in F1 wins over the one directly in
    // F2.
    QTest::newRow("in both folders") << u"Interview.mov"_qs
                                     << QStringList{u"F2/Interview.mov"_qs, u"F1/deep/er/Interview.mov"_qs}
                                     << u"F1/deep/er/Interview.mov"_qs;
    // The name matches whatever its case, and the loaded path keeps the spelling on disk.
    QTest::newRow("another case") << u"Interview.MOV"_qs << QStringList{u"F2/interview.mov"_qs}
                                  << u"F2/interview.mov"_qs;
    // Inside one folder, depth decides: the direct file wins although "a" holds a match too.
    QTest::newRow("a direct file before a subfolder's")
        << u"Interview.mov"_qs << QStringList{u"F1/a/Interview.mov"_qs, u"F1/Interview.mov"_qs}
        << u"F1/Interview.mov"_qs;
}

void ReferenceFoldersTest::theSearchLoadsTheFirstFoldersFile()
{
    QFETCH(QString, setName);
    QFETCH(QStringList, files);
    QFETCH(QString, loaded);
    QVERIFY(addFolders({u"F1"_qs, u"F2"_qs}));
    for (const QString &file : std::as_const(files))
        QVERIFY(placeVideo(m_video.path(), m_fixture->path(file)));
    const auto model = m_fixture->makeModel();
    QCOMPARE(model->library().referenceFolders(), QStringList({m_fixture->path(u"F1"_qs), m_fixture->path(u"F2"_qs)}));
    // A video found in a folder belongs to no library event, so the hit must leave this name alone
    // and report no located event.
    model->library().setEventName(u"Day 2"_qs);
    QSignalSpy located(&model->library(), &Model::LibraryLookup::locatedEventChanged);

    openExport(*model, setName);
    QVERIFY(model->library().isSearchingReferenceFolders());
    // The load follows the hit, so waiting for the search alone could look at the path before the
    // video is in.
    QTRY_VERIFY(!model->library().isSearchingReferenceFolders() && !model->isLoadingMedia());
    QCOMPARE(loadedPath(*model), resolved(m_fixture->path(loaded)));
    QCOMPARE(model->mediaRequester(), MediaRequester::lookup);
    QCOMPARE(model->library().mediaNotInLibrary(), false);
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(located.count(), 0);
    QCOMPARE(model->library().eventName(), u"Day 2"_qs);
}

void ReferenceFoldersTest::aVideoFoundNowhere_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("no reference folders") << QStringList();
    QTest::newRow("folders without the file") << QStringList{u"F1"_qs, u"F2"_qs};
}

void ReferenceFoldersTest::aVideoFoundNowhere()
{
    QFETCH(QStringList, folders);
    QVERIFY(addFolders(folders));
    // A file of the name that is no video, and the video under another name.
    QVERIFY(placeVideo(m_video.path(), m_fixture->path(u"F1/Interview.mp4"_qs)));
    // placeVideo comes first because, in the row that adds no folders, it is what creates F1;
    // opening this file would fail without it.
    QFile text(m_fixture->path(u"F1/Interview.mov.txt"_qs));
    QVERIFY(text.open(QIODevice::WriteOnly));
    const auto model = m_fixture->makeModel();
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);

    openExport(*model, u"Interview.mov"_qs);
    // The export's own folder is looked through even without reference folders.
    QCOMPARE(model->library().mediaNotInLibrary(), false);
    QVERIFY(model->library().isSearchingReferenceFolders());
    // Applied means that the result reached the model, not that a file was found. The alert may be
    // raised from here on, not while the search still runs.
    QTRY_COMPARE(outcomes(settled, JobKind::referenceFolderSearch), QList({JobOutcome::applied}));
    QCOMPARE(model->library().isSearchingReferenceFolders(), false);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->isLoadingMedia(), false);
}

void ReferenceFoldersTest::theExportsFolderComesFirst_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("beside the export, in another case") << QStringList{u"Cut.MOV"_qs} << u"Cut.MOV"_qs;
    QTest::newRow("beside the export before a reference folder")
        << QStringList{u"F1/cut.mov"_qs, u"cut.mov"_qs} << u"cut.mov"_qs;
    // The export's own folder is searched at its top level alone, unlike a reference folder, whose
    // subfolders count.
    QTest::newRow("below the export's folder is not looked at") << QStringList{u"takes/cut.mov"_qs} << QString();
}

void ReferenceFoldersTest::theExportsFolderComesFirst()
{
    QFETCH(QStringList, files);
    QFETCH(QString, loaded);
    // No library and no question: a video next to its review is simply there.
    QVERIFY(addFolders({u"F1"_qs}));
    for (const QString &file : std::as_const(files))
        QVERIFY(placeVideo(m_video.path(), m_fixture->path(file)));
    const auto model = m_fixture->makeModel();

    openExport(*model, u"cut.mov"_qs);
    QTRY_VERIFY(!model->library().isSearchingReferenceFolders() && !model->isLoadingMedia());
    // An empty path stands for "nothing may load", so the row ends with the missing-video alert.
    if (loaded.isEmpty()) {
        QCOMPARE(model->media(), std::nullopt);
        QCOMPARE(model->library().mediaNotInLibrary(), true);
        return;
    }
    QCOMPARE(loadedPath(*model), resolved(m_fixture->path(loaded)));
    QCOMPARE(model->mediaRequester(), MediaRequester::lookup);
    QCOMPARE(model->library().mediaNotInLibrary(), false);
    QVERIFY(m_fixture->dialogs.alerts.isEmpty());
}

void ReferenceFoldersTest::lookupsBelongToTheirReview_data()
{
    QTest::addColumn<bool>("loadHeld");
    QTest::newRow("loaded") << false;
    QTest::newRow("still loading, held at its gate") << true;
}

void ReferenceFoldersTest::lookupsBelongToTheirReview()
{
    QFETCH(bool, loadHeld);
    QVERIFY(addFolders({u"F1"_qs}));
    QVERIFY(placeVideo(m_video.path(), m_fixture->path(u"F1/Interview.mov"_qs)));
    const auto model = m_fixture->makeModel();
    // Declared after the model and therefore destroyed before it, also when a failed check returns
    // early. A gate still closed at that point would leave the model waiting for a worker that
    // can't finish.
    const GatesOpenAtExit release(m_fixture->gates);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);

    // Export A's video is found in a reference folder and loads (or waits at its gate).
    if (loadHeld)
        m_fixture->gates.close(JobKind::mediaLoad);
    openExport(*model, u"Interview.mov"_qs);
    if (loadHeld) {
        QTRY_COMPARE(m_fixture->gates.held(JobKind::mediaLoad), 1);
    } else {
        QTRY_VERIFY(model->media() && !model->isLoadingMedia());
        // The set reads at 25 once A's video is in. B must end at 24, so a rate left over from A
        // would show below.
        QCOMPARE(model->source()->frameRate.label(), u"25"_qs);
    }

    // Export B's video is nowhere: A's video neither stays nor arrives, and B is read at the
    // rate of its own settings, with the alert that its video is missing.
    const QString other = m_fixture->path(u"other.csv"_qs);
    QVERIFY(writeExport(other, u"Nowhere.mov"_qs));
    // Opened directly because openExport would write over A's review.csv.
    model->open({other});
    QCOMPARE(model->source()->name, u"Nowhere.mov"_qs);
    // Checked before the event loop turns: open() itself must let go of A's video, not a later
    // job.
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->playerController(), nullptr);
    m_fixture->gates.open(JobKind::mediaLoad);
    QTRY_VERIFY(!model->library().isSearchingReferenceFolders());
    // In the other row A's load had already been applied before B was opened, so there is nothing
    // to drop.
    if (loadHeld)
        QTRY_COMPARE(outcomes(settled, JobKind::mediaLoad), QList({JobOutcome::dropped}));
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->isLoadingMedia(), false);
    QCOMPARE(model->source()->frameRate.label(), u"24"_qs);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
}

void ReferenceFoldersTest::aHitNeverReplacesTheUsersLoad()
{
    QVERIFY(addFolders({u"F1"_qs}));
    QVERIFY(placeVideo(m_video.path(), m_fixture->path(u"F1/Interview.mov"_qs)));
    const QString own = m_fixture->path(u"own/Mine.mov"_qs);
    QVERIFY(placeVideo(m_video.path(), own));
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);

    // The two gates fix the order: the search is held first, then the user's load starts and is
    // held, and only then may the search deliver its hit.
    m_fixture->gates.close(JobKind::referenceFolderSearch);
    openExport(*model, u"Interview.mov"_qs);
    QTRY_COMPARE(m_fixture->gates.held(JobKind::referenceFolderSearch), 1);
    m_fixture->gates.close(JobKind::mediaLoad);
    model->open({own});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::mediaLoad), 1);

    // The search finds its file while the user's load is out: the user's load stays, and no
    // alert competes with it.
    m_fixture->gates.open(JobKind::referenceFolderSearch);
    // The result counts as applied even though its file isn't loaded; the user's load is still the
    // running one.
    QTRY_COMPARE(outcomes(settled, JobKind::referenceFolderSearch), QList({JobOutcome::applied}));
    QCOMPARE(model->runningMediaLoad(), MediaRequester::user);
    QCOMPARE(model->library().mediaNotInLibrary(), false);
    QCOMPARE(model->library().isSearchingReferenceFolders(), false);

    m_fixture->gates.open(JobKind::mediaLoad);
    QTRY_VERIFY(!model->isLoadingMedia());
    QCOMPARE(loadedPath(*model), resolved(own));
    QCOMPARE(model->mediaRequester(), MediaRequester::user);
}

void ReferenceFoldersTest::aLinkLoopEndsTheSearch()
{
    QVERIFY(addFolders({u"F1"_qs, u"F2"_qs}));
    // Each folder leads into the other and back to itself; the video lies only behind a link.
    QVERIFY(QFile::link(m_fixture->path(u"F1"_qs), m_fixture->path(u"F1/self"_qs)));
    QVERIFY(QFile::link(m_fixture->path(u"F2"_qs), m_fixture->path(u"F1/other"_qs)));
    QVERIFY(QFile::link(m_fixture->path(u"F1"_qs), m_fixture->path(u"F2/back"_qs)));
    // This folder lies in the fixture's root, next to the export and outside F1 and F2. F2/linked
    // is thus the one way from a searched folder to the video, and the alert at the end shows that
    // the link wasn't followed.
    QVERIFY(placeVideo(m_video.path(), m_fixture->path(u"hidden/deep/Interview.mov"_qs)));
    QVERIFY(QFile::link(m_fixture->path(u"hidden"_qs), m_fixture->path(u"F2/linked"_qs)));
    const auto model = m_fixture->makeModel();

    openExport(*model, u"Interview.mov"_qs);
    // A walk that went round the loop would keep the search running until this wait times out and
    // fails.
    QTRY_VERIFY(!model->library().isSearchingReferenceFolders());
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
    QCOMPARE(model->messages().errorMessage(), std::nullopt);
}

void ReferenceFoldersTest::discoveryListsTheRootsAndTheFolders()
{
    QVERIFY(makeLibrary(m_fixture->path(u"roots/movies/Clients/Zeta Cut.fcpbundle"_qs), {}));
    QVERIFY(makeLibrary(m_fixture->path(u"F1/2024/alpha.fcpbundle"_qs), {}));
    // A library below a backup folder of this name must stay out of the list, although F1 is a
    // reference folder.
    QVERIFY(makeLibrary(m_fixture->path(u"F1/Final Cut Backups/Beta.fcpbundle"_qs), {}));
    // Neither under a root nor under a reference folder, so it must not be listed.
    QVERIFY(makeLibrary(m_fixture->path(u"elsewhere/Gamma.fcpbundle"_qs), {}));
    QVERIFY(addFolders({u"F1"_qs}));
    const auto model = m_fixture->makeModel();
    QSignalSpy discovered(&model->library(), &Model::LibraryLookup::discoveredLibrariesChanged);

    // The model has discovered them at launch.
    QCOMPARE(model->library().discoveredLibraries(), QStringList({m_fixture->path(u"F1/2024/alpha.fcpbundle"_qs),
                                                         m_fixture->path(u"roots/movies/Clients/Zeta Cut.fcpbundle"_qs)}));
    // The same list again does not notify.
    model->library().refreshDiscoveredLibraries();
    // Attached after the refresh starts, which loses nothing: the outcome arrives through the
    // event loop, and that hasn't turned yet.
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);
    QTRY_COMPARE(outcomes(settled, JobKind::libraryDiscovery), QList({JobOutcome::applied}));
    // Counted after the refresh has settled, so zero means no notification and not one still to
    // come.
    QCOMPARE(discovered.count(), 0);
}

void ReferenceFoldersTest::addingAFolderDiscoversItsLibrary_data()
{
    QTest::addColumn<bool>("throughPicker");
    QTest::newRow("the folder picker") << true;
    QTest::newRow("the settings, then a reload") << false;
}

void ReferenceFoldersTest::addingAFolderDiscoversItsLibrary()
{
    QFETCH(bool, throughPicker);
    const QString folder = m_fixture->path(u"Projects"_qs);
    QVERIFY(makeLibrary(folder + u"/Spring/Spring Cut.fcpbundle"_qs, {u"Day 1"_qs}));
    const auto model = m_fixture->makeModel();
    QCOMPARE(model->library().discoveredLibraries(), QStringList());

    if (throughPicker) {
        // handlePickedFiles isn't told what the files are for, so the picker has to be presented
        // first with its kind.
        model->requests().presentPicker(Model::FilePickerKind::referenceFolder);
        model->requests().handlePickedFiles(Model::PickerResult::chosen({folder}));
    } else {
        QVERIFY(LibraryTarget::addSearchFolder(m_fixture->settings(), folder));
        // Writing the setting doesn't reach a model already made; the reload does.
        QCOMPARE(model->library().referenceFolders(), QStringList());
        model->library().reloadReferenceFolders();
    }
    QCOMPARE(model->library().referenceFolders(), QStringList({folder}));
    // The folder list changes at once, but its libraries arrive with a discovery job, hence the
    // wait.
    QTRY_COMPARE(model->library().discoveredLibraries(), QStringList({folder + u"/Spring/Spring Cut.fcpbundle"_qs}));

    // Removing it in the settings and reloading forgets its library again.
    LibraryTarget::removeSearchFolder(m_fixture->settings(), folder);
    model->library().reloadReferenceFolders();
    QCOMPARE(model->library().referenceFolders(), QStringList());
    QTRY_COMPARE(model->library().discoveredLibraries(), QStringList());
}

void ReferenceFoldersTest::anOlderDiscoveryChangesNothing()
{
    const QString folder = m_fixture->path(u"Projects"_qs);
    QVERIFY(makeLibrary(folder + u"/Spring Cut.fcpbundle"_qs, {}));
    // Closed before makeModel(), which starts the first discovery.
    m_fixture->gates.close(JobKind::libraryDiscovery);
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);
    // The walk started at launch has finished (without the folder) and waits at the gate.
    QTRY_COMPARE(m_fixture->gates.held(JobKind::libraryDiscovery), 1);

    QVERIFY(LibraryTarget::addSearchFolder(m_fixture->settings(), folder));
    model->library().reloadReferenceFolders();
    // Both walks wait at the gate at the same time, so the newer one doesn't queue behind the
    // older.
    QTRY_COMPARE(m_fixture->gates.held(JobKind::libraryDiscovery), 2);
    m_fixture->gates.open(JobKind::libraryDiscovery);

    // Whichever of the two the pool finishes last, only the newer one's list stands.
    QTRY_COMPARE(outcomes(settled, JobKind::libraryDiscovery).size(), 2);
    // Two outcomes, one applied: the walk from launch, which knew no folder, must not land. Its
    // empty list would otherwise replace the one holding Spring Cut whenever it finished last.
    QCOMPARE(outcomes(settled, JobKind::libraryDiscovery).count(JobOutcome::applied), 1);
    QCOMPARE(model->library().discoveredLibraries(), QStringList({folder + u"/Spring Cut.fcpbundle"_qs}));
}

QTEST_MAIN(ReferenceFoldersTest)
#include "tst_referencefolders.moc"
