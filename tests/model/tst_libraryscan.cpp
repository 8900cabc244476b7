/*
 * Runs the model's library lookup against library folders built on disk and checks what each scan
 * leaves behind: the event list, the located event, the loaded video and the "not in library"
 * flag. A scan for a comment export ends in a hit, which starts a media load, or in a miss, which
 * goes on to the export's folder and the reference folders. The tests close a job kind's gate to
 * hold a job midway, change the model, then open the gate and look at the job's outcome. Results
 * arrive through the event loop, so flags raised or lowered at once are compared directly and the
 * rest is awaited with the QTRY macros.
 */
#include "librarytesting.h"
#include "lookuptesting.h"

#include "media/librarytarget.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/storedsettings.h"
#include "model/windowrequests.h"
#include "modeltesting.h"
#include "platform/filebookmark.h"

#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace LibraryTesting;
using Model::JobKind;
using Model::JobOutcome;
using Model::MediaRequester;

namespace {

/// No lookup and no load is running.
bool idle(const ConverterModel &model)
{
    // One lookup can run through several stages: a missed scan is followed by a folder search, and
    // a hit in either by a load. Waiting on a single flag could end between two stages, so all
    // three have to be down.
    return !model.library().isScanningLibrary() && !model.library().isSearchingReferenceFolders() && !model.isLoadingMedia();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs each slot with the
// _data slot of the same name, so renaming a test means renaming its table too.
class LibraryScanTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void choosingTheLibraryListsItsEventsAndLoadsTheHit();
    void aHitNeverReplacesTheUsersVideo_data();
    void aHitNeverReplacesTheUsersVideo();
    void aMissUnloadsTheVideoOfAnEarlierHit_data();
    void aMissUnloadsTheVideoOfAnEarlierHit();
    void aMissKeepsTheUsersVideo_data();
    void aMissKeepsTheUsersVideo();
    void onlyTheLaterOfTwoScansApplies();
    void aScanDropsTheSearchItReplaces();
    void aResetDropsTheHeldLookup_data();
    void aResetDropsTheHeldLookup();
    void theSameLibraryAgainStartsNoScan();
    void forgettingTheLibrary();
    void aDocumentOrABareVideoOnlyListsTheEvents_data();
    void aDocumentOrABareVideoOnlyListsTheEvents();
    void derivedNames_data();
    void derivedNames();
    void aLibraryThatCannotBeListedIsAMiss_data();
    void aLibraryThatCannotBeListedIsAMiss();
    void theStoredBookmarkAtLaunch_data();
    void theStoredBookmarkAtLaunch();

private:
    /// Lib.fcpbundle with EventA and EventB, the video in EventB's media as interview.MOV.
    QString makeLibraryWithVideo(const QString &name = u"Lib"_qs);
    /// Second.fcpbundle with these events and no media.
    QString makeLibraryWithout(const QStringList &events);
    /// Opens the export of a set named Interview.mov.
    void openExport(ConverterModel &model);

    // Made once for the whole run, as the tests only place it under other names and never change
    // it.
    VideoSource m_video;
    // Replaced before each test and each data row. The models are locals of the tests, so they are
    // gone by the time the next init() destroys the fixture whose gates and settings they use.
    std::unique_ptr<ModelFixture> m_fixture;
};

// make() reports failure as text and success as an empty string, so the text itself can serve as
// the failure message.
void LibraryScanTest::initTestCase()
{
    const QString failure = m_video.make();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Qt Test calls this before every test function and again before every data row, so no library,
// stored setting or closed gate carries over from one row to the next.
void LibraryScanTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
}

// The video is written as interview.MOV while the export asks for Interview.mov, so each hit in
// this library also shows that the lookup ignores case. An empty string means that the folders or
// the video could not be made.
QString LibraryScanTest::makeLibraryWithVideo(const QString &name)
{
    const QString library = m_fixture->path(name + u".fcpbundle"_qs);
    if (!makeLibrary(library, {u"EventA"_qs, u"EventB"_qs})
        || !placeVideo(m_video.path(), library + u"/EventB/Original Media/interview.MOV"_qs))
        return {};
    return library;
}

// The bundle name is fixed, so a test can have one such library, next to others from
// makeLibraryWithVideo under their own names. An empty string means failure.
QString LibraryScanTest::makeLibraryWithout(const QStringList &events)
{
    const QString library = m_fixture->path(u"Second.fcpbundle"_qs);
    return makeLibrary(library, events) ? library : QString();
}

// The fixture is copied into the test's own folder because the lookup also looks beside the
// export, and there it must find no video by chance. A failed check in here returns from this
// helper only; the calling test goes on, already marked as failed.
void LibraryScanTest::openExport(ConverterModel &model)
{
    const QString path = m_fixture->path(u"review.csv"_qs);
    // QFile::copy refuses to overwrite, so a second call within one test has to reuse the first
    // copy.
    if (!QFileInfo::exists(path))
        QVERIFY(QFile::copy(fixture(u"interview.csv"_qs), path));
    model.open({path});
    QCOMPARE(model.messages().errorMessage(), std::nullopt);
    QCOMPARE(model.source()->name, u"Interview.mov"_qs);
}

void LibraryScanTest::choosingTheLibraryListsItsEventsAndLoadsTheHit()
{
    const QString library = makeLibraryWithVideo();
    QVERIFY(!library.isEmpty());
    const auto model = m_fixture->makeModel();
    // Created before the library is chosen, so it sees the list being filled by the first scan and
    // would also see a needless second notification after the export's scan.
    QSignalSpy events(&model->library(), &Model::LibraryLookup::availableEventsChanged);

    model->library().chooseLibrary(library);
    QCOMPARE(model->library().libraryLocation(), library);
    QCOMPARE(model->library().libraryName(), u"Lib"_qs);
    QVERIFY(model->library().isScanningLibrary());
    // The bookmark is read back while the scan is still running: choosing a library stores it at
    // once, whatever the scan finds later.
    const auto stored = Platform::FileBookmark::fromData(
        m_fixture->settings().value(StoredSettings::finalCutLibraryBookmarkKey).toByteArray());
    QVERIFY(stored);
    QCOMPARE(stored->path(), library);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    QCOMPARE(model->library().availableEvents(), QStringList({u"EventA"_qs, u"EventB"_qs}));
    QCOMPARE(events.count(), 1);
    // A document-less model has no video to look for.
    QCOMPARE(model->media(), std::nullopt);

    // Raised by hand, so that finding it lowered after the hit proves that the hit lowers it and
    // that it was not simply false from the start.
    model->library().setMediaNotInLibrary(true);
    openExport(*model);
    QVERIFY(model->library().isScanningLibrary());
    QTRY_VERIFY(idle(*model));
    // A hit writes the event in two places: eventName, which the user can edit, and locatedEvent,
    // which records where the video was found.
    QCOMPARE(model->library().eventName(), u"EventB"_qs);
    QCOMPARE(model->library().locatedEvent(), u"EventB"_qs);
    QCOMPARE(loadedPath(*model), resolved(library + u"/EventB/Original Media/interview.MOV"_qs));
    QCOMPARE(model->mediaRequester(), MediaRequester::lookup);
    QVERIFY(model->playerController());
    QCOMPARE(model->library().mediaNotInLibrary(), false);
    QCOMPARE(model->messages().errorMessage(), std::nullopt);
    // The same list again does not notify.
    QCOMPARE(events.count(), 1);
}

void LibraryScanTest::aHitNeverReplacesTheUsersVideo_data()
{
    QTest::addColumn<bool>("loadHeld");
    QTest::newRow("a video the user opened") << false;
    QTest::newRow("a load the user started, held at its gate") << true;
}

// The library holds a video that matches the open set, so this scan would be a hit if the user had
// not already opened another file. The events are still listed, but the hit is neither loaded nor
// recorded, even while the user's own load is unfinished.
void LibraryScanTest::aHitNeverReplacesTheUsersVideo()
{
    QFETCH(bool, loadHeld);
    const QString library = makeLibraryWithVideo();
    const QString own = m_fixture->path(u"own/Mine.mov"_qs);
    QVERIFY(placeVideo(m_video.path(), own));
    const auto model = m_fixture->makeModel();
    // Declared after the model and therefore destroyed before it, so a check that fails and
    // returns early does not leave a held job behind a closed gate when the model goes.
    const GatesOpenAtExit release(m_fixture->gates);
    openExport(*model);
    // Once the export's own folder has been looked through.
    QTRY_COMPARE(model->library().mediaNotInLibrary(), true);

    // Closed only after the export is open and its folder search has ended, so the one load that
    // can be held is the user's.
    if (loadHeld)
        m_fixture->gates.close(JobKind::mediaLoad);
    model->open({own});
    QVERIFY(model->isLoadingMedia());
    // The first row needs the video in place before the scan starts, the second needs its load to
    // have reached the gate. Without this wait the scan could meet the model in a state that
    // neither row describes.
    if (!loadHeld)
        QTRY_VERIFY(model->media());
    else
        QTRY_COMPARE(m_fixture->gates.held(JobKind::mediaLoad), 1);

    model->library().chooseLibrary(library);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    QCOMPARE(model->library().availableEvents(), QStringList({u"EventA"_qs, u"EventB"_qs}));
    // EventB does hold the matching file, yet no event is located and eventName keeps its default
    // "Comments", so the unused hit leaves no trace.
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(model->library().eventName(), u"Comments"_qs);
    QCOMPARE(model->library().mediaNotInLibrary(), false);
    QCOMPARE(model->runningMediaLoad(), loadHeld ? std::optional(MediaRequester::user) : std::nullopt);

    m_fixture->gates.open(JobKind::mediaLoad);
    QTRY_VERIFY(idle(*model));
    QCOMPARE(loadedPath(*model), resolved(own));
    QCOMPARE(model->mediaRequester(), MediaRequester::user);
}

void LibraryScanTest::aMissUnloadsTheVideoOfAnEarlierHit_data()
{
    QTest::addColumn<bool>("loadHeld");
    QTest::newRow("loaded") << false;
    QTest::newRow("still loading") << true;
}

// A video that the lookup brought in belongs to the library it came from. Choosing a library
// without it takes the video and its player away, or cancels the load if it is still under way.
void LibraryScanTest::aMissUnloadsTheVideoOfAnEarlierHit()
{
    QFETCH(bool, loadHeld);
    const QString first = makeLibraryWithVideo(u"First"_qs);
    const QString second = makeLibraryWithout({u"Day 1"_qs});
    QVERIFY(!second.isEmpty());
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    openExport(*model);
    if (loadHeld)
        m_fixture->gates.close(JobKind::mediaLoad);
    model->library().chooseLibrary(first);
    // In the held row the load is stopped at its gate, yet the located event is already EventB:
    // the hit records it without waiting for the video to finish loading.
    if (loadHeld) {
        QTRY_COMPARE(m_fixture->gates.held(JobKind::mediaLoad), 1);
        QCOMPARE(model->runningMediaLoad(), MediaRequester::lookup);
    } else {
        QTRY_VERIFY(idle(*model) && model->media());
        QVERIFY(model->playerController());
    }
    QCOMPARE(model->library().locatedEvent(), u"EventB"_qs);
    // Created after the first library's scan, so the only media load it can report is the one
    // still held at the gate.
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);

    model->library().chooseLibrary(second);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    QCOMPARE(model->library().availableEvents(), QStringList({u"Day 1"_qs}));
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->playerController(), nullptr);
    QCOMPARE(model->isLoadingMedia(), false);
    QCOMPARE(model->runningMediaLoad(), std::nullopt);
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    // Found nowhere: not beside the export, and no reference folders to search.
    QTRY_COMPARE(model->library().mediaNotInLibrary(), true);
    // The event name the hit set stays the user's to change.
    QCOMPARE(model->library().eventName(), u"EventB"_qs);

    m_fixture->gates.open(JobKind::mediaLoad);
    // A cancelled job is not gone. It runs on once its gate opens and settles as dropped, and only
    // after that does the empty media below prove that its late result was ignored.
    if (loadHeld)
        QTRY_COMPARE(outcomes(settled, JobKind::mediaLoad), QList({JobOutcome::dropped}));
    QCOMPARE(model->media(), std::nullopt);
}

void LibraryScanTest::aMissKeepsTheUsersVideo_data()
{
    QTest::addColumn<bool>("picked");
    QTest::newRow("chosen in the media picker") << true;
    QTest::newRow("opened after the hit") << false;
}

// The counterpart of aMissUnloadsTheVideoOfAnEarlierHit: once the user has replaced the hit's
// video, a later miss must leave the video alone. What decides is the requester recorded with the
// video, which changes here from lookup to user.
void LibraryScanTest::aMissKeepsTheUsersVideo()
{
    QFETCH(bool, picked);
    const QString first = makeLibraryWithVideo(u"First"_qs);
    const QString second = makeLibraryWithout({u"Day 1"_qs});
    QVERIFY(!second.isEmpty());
    const QString own = m_fixture->path(u"own/Mine.mov"_qs);
    QVERIFY(placeVideo(m_video.path(), own));
    const auto model = m_fixture->makeModel();
    openExport(*model);
    model->library().chooseLibrary(first);
    QTRY_VERIFY(idle(*model) && model->media());
    QCOMPARE(model->mediaRequester(), MediaRequester::lookup);

    // The two ways in differ before the question is even answered: the picker clears the located
    // event at once, while open() keeps EventB until the next scan.
    if (picked) {
        model->requests().presentPicker(Model::FilePickerKind::media);
        model->requests().handlePickedFiles(Model::PickerResult::chosen({own}));
        QCOMPARE(model->library().locatedEvent(), std::nullopt);
    } else {
        model->open({own});
        // A file opened by the user leaves the event of the earlier hit in place.
        QCOMPARE(model->library().locatedEvent(), u"EventB"_qs);
    }
    // The hit's video carries the set's comments, so the user is asked first.
    QCOMPARE(model->pendingMediaReplacement(), own);
    model->answerMediaReplacement(Model::MediaReplacementAnswer::replace);
    // The hit's video is already loaded, so waiting for any media would succeed too early; the
    // path tells the new video from the old one.
    QTRY_VERIFY(idle(*model) && loadedPath(*model) == resolved(own));
    QCOMPARE(model->mediaRequester(), MediaRequester::user);

    model->library().chooseLibrary(second);
    QTRY_VERIFY(idle(*model));
    QCOMPARE(loadedPath(*model), resolved(own));
    QVERIFY(model->playerController());
    // In the "opened after the hit" row EventB was still recorded until now, so here it is the
    // miss that clears it. The flag stays down because the set has a video, even if not one from
    // the library.
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(model->library().mediaNotInLibrary(), false);
}

// Chooses two libraries in a row while both scans are held. Only the second may change the model,
// although the first is the one that contains the video.
void LibraryScanTest::onlyTheLaterOfTwoScansApplies()
{
    const QString first = makeLibraryWithVideo(u"First"_qs);
    const QString second = makeLibraryWithout({u"Day 1"_qs, u"Day 2"_qs});
    QVERIFY(!second.isEmpty());
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    openExport(*model);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);
    QSignalSpy scanning(&model->library(), &Model::LibraryLookup::isScanningLibraryChanged);

    // With the gate closed, two held jobs show that the second scan starts without waiting for the
    // first, and that neither has delivered anything before both are let go.
    m_fixture->gates.close(JobKind::libraryScan);
    model->library().chooseLibrary(first);
    model->library().chooseLibrary(second);
    QVERIFY(model->library().isScanningLibrary());
    QTRY_COMPARE(m_fixture->gates.held(JobKind::libraryScan), 2);
    m_fixture->gates.open(JobKind::libraryScan);
    // Both walks finish; which one first is up to the pool.
    QTRY_COMPARE(outcomes(settled, JobKind::libraryScan).size(), 2);
    // Exactly one result is applied, in whichever order they arrive; the event list below shows
    // that it was the second library's.
    QCOMPARE(outcomes(settled, JobKind::libraryScan).count(JobOutcome::applied), 1);

    QCOMPARE(model->library().availableEvents(), QStringList({u"Day 1"_qs, u"Day 2"_qs}));
    QCOMPARE(model->library().isScanningLibrary(), false);
    // The first library held the video; its dropped result loads nothing.
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->isLoadingMedia(), false);
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    // The miss goes on to the export's folder; the alert waits for that search's answer.
    QTRY_COMPARE(model->library().isSearchingReferenceFolders(), false);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
    // Raised once by the first scan, lowered once by the second one's result.
    QCOMPARE(scanning.count(), 2);
}

// Choosing a library while a reference-folder search is out starts the lookup again from the
// library. The search would have found a video too, so a late result that slipped through would
// show up as a wrong path.
void LibraryScanTest::aScanDropsTheSearchItReplaces()
{
    const QString library = makeLibraryWithVideo();
    const QString folder = m_fixture->path(u"Footage"_qs);
    QVERIFY(placeVideo(m_video.path(), folder + u"/Interview.mov"_qs));
    // Added before the model is built, so the model knows the folder from the start;
    // forgettingTheLibrary adds its folder later and has to call reloadReferenceFolders().
    QVERIFY(LibraryTarget::addSearchFolder(m_fixture->settings(), folder));
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);

    // No library is chosen yet, so opening the export goes straight to the folder search, and that
    // is the job to hold.
    m_fixture->gates.close(JobKind::referenceFolderSearch);
    openExport(*model);
    QVERIFY(model->library().isSearchingReferenceFolders());
    QTRY_COMPARE(m_fixture->gates.held(JobKind::referenceFolderSearch), 1);

    model->library().chooseLibrary(library);
    QCOMPARE(model->library().isSearchingReferenceFolders(), false);
    QTRY_VERIFY(idle(*model) && model->media());
    const QString hit = resolved(library + u"/EventB/Original Media/interview.MOV"_qs);
    QCOMPARE(loadedPath(*model), hit);

    // The old search is let go only after the library's video is loaded, the moment at which an
    // applied result would do the most harm. It has to settle as dropped and leave path, flag and
    // event as they are.
    m_fixture->gates.open(JobKind::referenceFolderSearch);
    QTRY_COMPARE(outcomes(settled, JobKind::referenceFolderSearch), QList({JobOutcome::dropped}));
    QCOMPARE(loadedPath(*model), hit);
    QCOMPARE(model->library().isSearchingReferenceFolders(), false);
    QCOMPARE(model->library().locatedEvent(), u"EventB"_qs);
}

void LibraryScanTest::aResetDropsTheHeldLookup_data()
{
    QTest::addColumn<JobKind>("held");
    QTest::newRow("library scan") << JobKind::libraryScan;
    QTest::newRow("reference-folder search") << JobKind::referenceFolderSearch;
}

// Resets the document while one stage of its lookup is held. Both flags must fall at once, and the
// late result must load nothing and start no further stage.
void LibraryScanTest::aResetDropsTheHeldLookup()
{
    QFETCH(JobKind, held);
    const QString library = makeLibraryWithVideo();
    const QString folder = m_fixture->path(u"Footage"_qs);
    QVERIFY(placeVideo(m_video.path(), folder + u"/Interview.mov"_qs));
    QVERIFY(LibraryTarget::addSearchFolder(m_fixture->settings(), folder));
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    // A scan needs a library, and choosing one starts a scan of its own. That one has to end
    // before the spy and the gate are set, so that the export's scan is the only one held and
    // counted. The other row chooses no library, which sends the export directly to the folders.
    if (held == JobKind::libraryScan) {
        model->library().chooseLibrary(library);
        QTRY_VERIFY(!model->library().isScanningLibrary());
    }
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);

    m_fixture->gates.close(held);
    openExport(*model);
    QTRY_COMPARE(m_fixture->gates.held(held), 1);
    model->resetDocument();
    QCOMPARE(model->library().isScanningLibrary(), false);
    QCOMPARE(model->library().isSearchingReferenceFolders(), false);

    m_fixture->gates.open(held);
    // Comparing with a list of one entry checks two things: the held job was dropped, and no
    // second job of that kind has settled.
    QTRY_COMPARE(outcomes(settled, held), QList({JobOutcome::dropped}));
    QCOMPARE(model->source(), std::nullopt);
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->isLoadingMedia(), false);
    QCOMPARE(model->library().isScanningLibrary(), false);
    QCOMPARE(model->library().isSearchingReferenceFolders(), false);
}

// The path with a trailing slash and the same path set directly both count as the library already
// chosen. The spies start after the first scan, so zero means that not even a brief change was
// signalled.
void LibraryScanTest::theSameLibraryAgainStartsNoScan()
{
    const QString library = makeLibraryWithVideo();
    const auto model = m_fixture->makeModel();
    model->library().chooseLibrary(library);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    QSignalSpy location(&model->library(), &Model::LibraryLookup::libraryLocationChanged);
    QSignalSpy scanning(&model->library(), &Model::LibraryLookup::isScanningLibraryChanged);

    model->library().chooseLibrary(library + u'/');
    LookupTesting::setLibraryLocation(*model, library);
    QVERIFY(!model->jobs().isRunning(JobKind::libraryScan));
    QCOMPARE(location.count(), 0);
    QCOMPARE(scanning.count(), 0);
}

// Forgets the library while a scan for the open export is held. The lookup has to carry on with
// the reference folders, and the forgotten library's scan must not bring its events back.
void LibraryScanTest::forgettingTheLibrary()
{
    const QString library = m_fixture->path(u"Lib.fcpbundle"_qs);
    // This library has no video, so the one loaded in the end can only come from the Footage
    // folder.
    QVERIFY(makeLibrary(library, {u"EventA"_qs}));
    const QString folder = m_fixture->path(u"Footage"_qs);
    QVERIFY(placeVideo(m_video.path(), folder + u"/Interview.mov"_qs));
    const auto model = m_fixture->makeModel();
    const GatesOpenAtExit release(m_fixture->gates);
    model->library().chooseLibrary(library);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    // Set by hand, as a scan of a library without the video locates no event; otherwise there
    // would be nothing for forgetLibrary() to clear.
    model->library().setLocatedEvent(u"EventA"_qs);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);
    // The export's scan is still out when the library is forgotten.
    m_fixture->gates.close(JobKind::libraryScan);
    openExport(*model);
    QVERIFY(model->library().isScanningLibrary());
    QVERIFY(LibraryTarget::addSearchFolder(m_fixture->settings(), folder));
    model->library().reloadReferenceFolders();

    model->library().forgetLibrary();
    QVERIFY(!m_fixture->settings().value(StoredSettings::finalCutLibraryBookmarkKey).isValid());
    QCOMPARE(model->library().libraryLocation(), std::nullopt);
    QCOMPARE(model->library().libraryName(), std::nullopt);
    QCOMPARE(model->library().availableEvents(), QStringList());
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(model->library().isScanningLibrary(), false);
    // The set is still open and still without a video, so forgetting the library leaves a folder
    // search running instead of ending the lookup.
    QVERIFY(model->library().isSearchingReferenceFolders());
    QTRY_VERIFY(idle(*model));
    QCOMPARE(loadedPath(*model), resolved(folder + u"/Interview.mov"_qs));
    // Opened after the folder's video is loaded: the scan of the forgotten library ends last, and
    // applying it would fill the event list with EventA again.
    m_fixture->gates.open(JobKind::libraryScan);
    QTRY_COMPARE(outcomes(settled, JobKind::libraryScan), QList({JobOutcome::dropped}));
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(model->library().availableEvents(), QStringList());
}

void LibraryScanTest::aDocumentOrABareVideoOnlyListsTheEvents_data()
{
    QTest::addColumn<bool>("document");
    QTest::newRow("document") << true;
    QTest::newRow("bare video") << false;
}

// Only a comment export looks for its video. In both rows the names are chosen so that a search by
// name would hit interview.MOV, so a missing search cannot be mistaken for a miss.
void LibraryScanTest::aDocumentOrABareVideoOnlyListsTheEvents()
{
    QFETCH(bool, document);
    const QString library = makeLibraryWithVideo();
    const QString own = m_fixture->path(u"own/interview.mov"_qs);
    QVERIFY(placeVideo(m_video.path(), own));
    const auto model = m_fixture->makeModel();
    if (document) {
        // A document whose set carries the name of the library's video.
        CommentSource source;
        source.name = u"interview.MOV"_qs;
        source.totalFrames = 25;
        ModelTesting::setOrigin(*model, ConverterModel::Origin::document);
        ModelTesting::setBaseSource(*model, source);
        model->rebuildSource();
    } else {
        model->open({own});
        QTRY_VERIFY(idle(*model) && model->media());
        QCOMPARE(model->origin(), ConverterModel::Origin::mediaOnly);
    }
    // The document row has loaded no video and the other row has the user's file; in both, the
    // scan must leave this value as it was.
    const std::optional<QString> before = loadedPath(*model);
    // A hit would lower this flag, so finding it still raised at the end shows that the scan gave
    // no answer about a video at all.
    model->library().setMediaNotInLibrary(true);

    model->library().chooseLibrary(library);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    QCOMPARE(model->library().availableEvents(), QStringList({u"EventA"_qs, u"EventB"_qs}));
    QVERIFY(!model->isLoadingMedia());
    QCOMPARE(loadedPath(*model), before);
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(model->library().eventName(), u"Comments"_qs);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
}

// The two trims differ. An event name loses spaces and tabs at its ends but keeps line breaks, so
// "\nDay 2 " becomes "\nDay 2"; a suffix of "  \n " counts as empty, line break included. A suffix
// that remains is joined with one space: "Interview" and " — Notes " give "Interview — Notes". The
// clip name matches the original only when no suffix is left.
void LibraryScanTest::derivedNames_data()
{
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<QString>("clipSuffix");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("effectiveEventName");
    QTest::addColumn<std::optional<QString>>("suggestedClipName");
    QTest::addColumn<bool>("matches");

    QTest::newRow("spaces and tabs around the event") << u" \tDay 2  "_qs << u"v2"_qs << true << u"Day 2"_qs
                                                      << std::optional(u"Interview v2"_qs) << false;
    QTest::newRow("an event of spaces only") << u"   "_qs << u"v2"_qs << true << u"Comments"_qs
                                             << std::optional(u"Interview v2"_qs) << false;
    QTest::newRow("a line break stays") << u"\nDay 2 "_qs << u"v2"_qs << true << u"\nDay 2"_qs
                                        << std::optional(u"Interview v2"_qs) << false;
    QTest::newRow("a suffix of spaces only") << u"Day 2"_qs << u"  \n "_qs << true << u"Day 2"_qs
                                             << std::optional(u"Interview"_qs) << true;
    QTest::newRow("a suffix with spaces around") << u"Day 2"_qs << u" — Notes "_qs << true << u"Day 2"_qs
                                                 << std::optional(u"Interview — Notes"_qs) << false;
    // Without a video there is no name to build on: the suggestion is null rather than empty, and
    // it does not count as a match although the suffix is blank.
    QTest::newRow("no video") << u"Day 2"_qs << u"  "_qs << false << u"Day 2"_qs << std::optional<QString>()
                              << false;
}

void LibraryScanTest::derivedNames()
{
    QFETCH(QString, eventName);
    QFETCH(QString, clipSuffix);
    QFETCH(bool, video);
    QFETCH(QString, effectiveEventName);
    QFETCH(std::optional<QString>, suggestedClipName);
    QFETCH(bool, matches);
    const auto model = m_fixture->makeModel();
    QSignalSpy effective(&model->library(), &Model::LibraryLookup::effectiveEventNameChanged);
    QSignalSpy clip(&model->exports(), &Model::ExportSettings::suggestedClipNameChanged);
    QSignalSpy match(&model->exports(), &Model::ExportSettings::clipNameMatchesOriginalChanged);

    model->library().setEventName(eventName);
    model->exports().setClipSuffix(clipSuffix);
    // The reference is put straight into the model and no file is made at its path, as these names
    // need only the video's name.
    if (video) {
        MediaReference media;
        media.url = QUrl::fromLocalFile(m_fixture->path(u"Interview.mov"_qs));
        media.name = u"Interview"_qs;
        ModelTesting::setMedia(*model, media);
    }
    QCOMPARE(model->library().effectiveEventName(), effectiveEventName);
    QCOMPARE(model->exports().suggestedClipName(), suggestedClipName);
    QCOMPARE(model->exports().clipNameMatchesOriginal(), matches);
    // One signal is expected in every row, even where an event name of spaces leaves the result at
    // the default "Comments". The other two may fire for the suffix and again for the video, so
    // they are only required to have fired.
    QCOMPARE(effective.count(), 1);
    QVERIFY(!clip.isEmpty());
    QVERIFY(!match.isEmpty());
}

void LibraryScanTest::aLibraryThatCannotBeListedIsAMiss_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not readable") << u"unreadable"_qs;
    QTest::newRow("gone after it was chosen") << u"gone"_qs;
    QTest::newRow("a file, not a folder") << u"file"_qs;
    QTest::newRow("a link loop inside") << u"loop"_qs;
}

// Lists the library once while it is intact, then damages it and opens an export to start a second
// scan. The outcome has to be an ordinary miss with an empty event list, not an error message.
void LibraryScanTest::aLibraryThatCannotBeListedIsAMiss()
{
    QFETCH(QString, kind);
    if (kind == u"unreadable" && geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    const QString library = makeLibraryWithVideo();
    const auto model = m_fixture->makeModel();
    model->library().chooseLibrary(library);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    // Two events are listed first, so the empty list at the end shows that the failed scan cleared
    // them.
    QCOMPARE(model->library().availableEvents().size(), 2);
    if (kind == u"unreadable") {
        QVERIFY(QFile::setPermissions(library, QFileDevice::Permissions()));
    } else if (kind == u"gone" || kind == u"file") {
        QVERIFY(QDir(library).removeRecursively());
        if (kind == u"file") {
            QFile file(library);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    } else {
        // The event is only reachable through links, one of which leads back to the library.
        QVERIFY(QDir(library).rename(u"EventB"_qs, u".EventB"_qs));
        QVERIFY(QDir(library + u"/EventA"_qs).removeRecursively());
        // Loop points back to the library and EventB to the hidden folder that holds the video. A
        // walk that followed links could circle through Loop or find the video; the scan is
        // expected to end with no event and no hit.
        QVERIFY(QFile::link(library, library + u"/Loop"_qs));
        QVERIFY(QFile::link(library + u"/.EventB"_qs, library + u"/EventB"_qs));
    }

    openExport(*model);
    QTRY_VERIFY(idle(*model));
    // Restored before the comparisons, because the first one to fail would leave the test and the
    // folder unreadable.
    if (kind == u"unreadable")
        QFile::setPermissions(library, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(model->library().availableEvents(), QStringList());
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->library().locatedEvent(), std::nullopt);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
    QCOMPARE(model->messages().errorMessage(), std::nullopt);
}

void LibraryScanTest::theStoredBookmarkAtLaunch_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("this system's bookmark") << u"ours"_qs << true;
    QTest::newRow("another system's bookmark") << u"foreign"_qs << false;
    QTest::newRow("a library moved since") << u"moved"_qs << false;
}

// A bookmark that resolves gives the model its library and starts a scan at launch. One that does
// not leaves it without a library, yet the stored bytes stay as they are.
void LibraryScanTest::theStoredBookmarkAtLaunch()
{
    QFETCH(QString, stored);
    QFETCH(bool, kept);
    const QString library = makeLibraryWithVideo();
    QByteArray bytes = Platform::FileBookmark::create(library)->data();
    // The length is passed because the literal contains zero bytes, at the first of which a plain
    // C string would end: 8 letters and 7 further bytes make 15.
    if (stored == u"foreign")
        bytes = QByteArray("bookmark\0\0\0\x04\x10\0\0", 15) + library.toUtf8();
    // The bytes were taken before the rename, so they still refer to the old place; a library that
    // has moved is not followed to its new name.
    if (stored == u"moved")
        QVERIFY(QDir().rename(library, m_fixture->path(u"Elsewhere.fcpbundle"_qs)));
    m_fixture->settings().setValue(StoredSettings::finalCutLibraryBookmarkKey, bytes);

    // Built directly, to see the scan the model starts at launch.
    const auto model = std::make_unique<ConverterModel>(m_fixture->inputs(), m_fixture->seams());
    QCOMPARE(model->library().libraryLocation(), kept ? std::optional(library) : std::nullopt);
    QCOMPARE(model->library().isScanningLibrary(), kept);
    QTRY_VERIFY(!model->library().isScanningLibrary());
    QCOMPARE(model->library().availableEvents(), kept ? QStringList({u"EventA"_qs, u"EventB"_qs}) : QStringList());
    // Reading never rewrites or removes the stored value.
    QCOMPARE(m_fixture->settings().value(StoredSettings::finalCutLibraryBookmarkKey).toByteArray(), bytes);
}

QTEST_MAIN(LibraryScanTest)
#include "tst_libraryscan.moc"
