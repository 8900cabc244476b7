/*
 * Drives background jobs through gates that hold a worker at a known point, so that replacing,
 * cancelling and tearing down can be checked without racing it. A gated test closes the gate,
 * starts a job, polls until the worker is held, acts on the job and then opens the gate. What
 * became of the job is read from the settled signal, whose second argument is the outcome, and
 * from whether the apply callback ran. Real directories under the fixture's path give the walk
 * something to find.
 */
#include "media/librarytarget.h"
#include "modelfixture.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using Model::JobKind;
using Model::JobOutcome;

namespace {

/// A real walk: the libraries below the folder.
std::function<QStringList(const Model::JobContext &)> findLibraries(const QString &folder)
{
    // The folder is captured by value because the worker may run after the caller's string is
    // gone.
    return [folder](const Model::JobContext &context) {
        return LibraryTarget::findLibraries(folder, 3, context.stopToken());
    };
}

} // namespace

class JobsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void supersededResultIsDropped();
    void cancelledJobAppliesNothing();
    void cancelledPauseNeverStartsItsWorker();
    void slotsAreIndependent();
    void destroyingTheModelWaitsForAHeldWorker();

private:
    [[nodiscard]] QString folder(const QString &name) const;

    // Declared before m_jobs so that it outlives it when the test object is destroyed: the jobs
    // are given the address of its gates.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<Model::Jobs> m_jobs;
};

// Creates a folder holding one library directory, so a walk of it gives exactly one result.
QString JobsTest::folder(const QString &name) const
{
    const QString path = m_fixture->path(name);
    QDir().mkpath(path + u"/Show.fcpbundle"_qs);
    return path;
}

void JobsTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_jobs = std::make_unique<Model::Jobs>(&m_fixture->gates);
}

void JobsTest::supersededResultIsDropped()
{
    // Closed before the start, or the worker could run through before the test looks.
    m_fixture->gates.close(JobKind::libraryDiscovery);
    QSignalSpy settled(m_jobs.get(), &Model::Jobs::settled);
    QStringList applied;
    // Appends instead of assigning, so a result applied by the first job would show as an extra
    // entry.
    const auto apply = [&](QStringList libraries) { applied += libraries; };

    m_jobs->start<QStringList>(JobKind::libraryDiscovery, findLibraries(folder(u"first"_qs)), apply);
    QTRY_COMPARE(m_fixture->gates.held(JobKind::libraryDiscovery), 1);
    m_jobs->start<QStringList>(JobKind::libraryDiscovery, findLibraries(folder(u"second"_qs)), apply);
    // Two held workers: the second start neither waits for the first nor removes it.
    QTRY_COMPARE(m_fixture->gates.held(JobKind::libraryDiscovery), 2);
    QVERIFY(m_jobs->isRunning(JobKind::libraryDiscovery));

    m_fixture->gates.open(JobKind::libraryDiscovery);
    QTRY_COMPARE(settled.size(), 2);
    QCOMPARE(applied, QStringList{m_fixture->path(u"second/Show.fcpbundle"_qs)});
    // The two workers may settle in either order, so the outcomes are sorted before they are
    // compared.
    QList<JobOutcome> outcomes{settled.at(0).at(1).value<JobOutcome>(), settled.at(1).at(1).value<JobOutcome>()};
    std::sort(outcomes.begin(), outcomes.end());
    QCOMPARE(outcomes, (QList<JobOutcome>{JobOutcome::applied, JobOutcome::dropped}));
    QVERIFY(!m_jobs->isRunning(JobKind::libraryDiscovery));
}

void JobsTest::cancelledJobAppliesNothing()
{
    m_fixture->gates.close(JobKind::libraryScan);
    QSignalSpy settled(m_jobs.get(), &Model::Jobs::settled);
    bool applied = false;
    m_jobs->start<QStringList>(JobKind::libraryScan, findLibraries(folder(u"a"_qs)),
                               [&](const QStringList &) { applied = true; });
    QTRY_COMPARE(m_fixture->gates.held(JobKind::libraryScan), 1);

    m_jobs->cancel(JobKind::libraryScan);
    // The job stops counting as running at once, though its worker is still held at the gate.
    QVERIFY(!m_jobs->isRunning(JobKind::libraryScan));
    m_fixture->gates.open(JobKind::libraryScan);
    // A cancelled worker still settles once let through; only after that does an untouched flag
    // prove anything.
    QVERIFY(settled.wait());
    QCOMPARE(settled.at(0).at(1).value<JobOutcome>(), JobOutcome::dropped);
    QVERIFY(!applied);
}

void JobsTest::cancelledPauseNeverStartsItsWorker()
{
    // Atomic because the work function would increment it off the main thread.
    std::atomic<int> pausedRuns = 0;
    QSignalSpy settled(m_jobs.get(), &Model::Jobs::settled);
    m_jobs->start<int>(
        JobKind::hoverStill, [&](const Model::JobContext &) { return ++pausedRuns; }, [](int) {},
        std::chrono::milliseconds(20));
    // A job counts as running during its pause, before any worker exists.
    QVERIFY(m_jobs->isRunning(JobKind::hoverStill));
    m_jobs->cancel(JobKind::hoverStill);

    // A longer pause started later ends after the cancelled one would have.
    int later = 0;
    m_jobs->start<int>(
        JobKind::reportGeneration, [](const Model::JobContext &) { return 7; }, [&](int value) { later = value; },
        std::chrono::milliseconds(60));
    QVERIFY(settled.wait());
    QCOMPARE(later, 7);
    QCOMPARE(pausedRuns.load(), 0);
    // The cancelled pause settles nothing, unlike a cancelled job whose worker had started.
    QCOMPARE(settled.size(), 1);
}

void JobsTest::slotsAreIndependent()
{
    m_fixture->gates.close(JobKind::share);
    QSignalSpy settled(m_jobs.get(), &Model::Jobs::settled);
    QStringList shared;
    QStringList found;
    m_jobs->start<QStringList>(JobKind::share, findLibraries(folder(u"s"_qs)), [&](QStringList v) { shared = v; });
    QTRY_COMPARE(m_fixture->gates.held(JobKind::share), 1);
    m_jobs->start<QStringList>(JobKind::referenceFolderSearch, findLibraries(folder(u"r"_qs)),
                               [&](QStringList v) { found = v; });
    // Only the ungated search can settle here, as the share worker is still held.
    QVERIFY(settled.wait());
    QCOMPARE(found.size(), 1);
    QVERIFY(m_jobs->isRunning(JobKind::share));
    m_fixture->gates.open(JobKind::share);
    QVERIFY(settled.wait());
    QCOMPARE(shared.size(), 1);
}

void JobsTest::destroyingTheModelWaitsForAHeldWorker()
{
    auto model = m_fixture->makeModel();
    m_fixture->gates.close(JobKind::share);
    bool applied = false;
    model->jobs().start<QStringList>(JobKind::share, findLibraries(folder(u"share"_qs)),
                                     [&](const QStringList &) { applied = true; });
    QTRY_COMPARE(m_fixture->gates.held(JobKind::share), 1);

    // Only once the model has let its job go does the gate open: the destructor must then wait.
    std::thread opener([gates = &m_fixture->gates] {
        gates->waitForCancelledHold(JobKind::share);
        gates->open(JobKind::share);
    });
    model.reset();
    opener.join();
    QCOMPARE(m_fixture->gates.held(JobKind::share), 0);
    // Delivers anything the worker queued for this thread, so a late apply would be seen.
    QCoreApplication::processEvents();
    QVERIFY(!applied);
}

QTEST_MAIN(JobsTest)
#include "tst_jobs.moc"
