/*
 * Runs the updater against a small local feed server and checks when it asks, what it reports and
 * which feed addresses it accepts. A check ends in reportReady with an UpdateReport, except that a
 * background check stays silent when there is nothing newer or the request fails. Most tests count
 * the server's requests as well as the reports, since a missing report alone does not show whether
 * the feed was asked. The updaters are told that the running version is 2.1.
 */
#include "../common/feedserver.h"
#include "platform/updater.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Platform::UpdateReport;
using Platform::Updater;

namespace {

const QByteArray newerFeed = R"({"version": "2.2", "page": "https://example.org/get"})";

} // namespace

// Update checks against a feed served on this machine.
class UpdaterTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void launchChecksOnlyWhenAutomaticChecksAreOn();
    void noFeedMakesNoRequest();
    void userCheckReportsEveryOutcome_data();
    void userCheckReportsEveryOutcome();
    void backgroundCheckSpeaksOnlyOfANewerVersion();
    void checkCannotStartWhileOneRuns();
    void onlySafeFeedsAreTaken_data();
    void onlySafeFeedsAreTaken();

private:
    [[nodiscard]] Platform::SettingsStore store() const
    {
        // The tests that use this store share one file, so a setting saved by one is seen by the
        // next. Those that follow noFeedMakesNoRequest() call the checks directly and not start(),
        // so the automatic checks it turns on do not reach them.
        return Platform::SettingsStore::iniFile(m_dir.filePath(u"settings.ini"_qs));
    }
    QTemporaryDir m_dir;
};

void UpdaterTest::launchChecksOnlyWhenAutomaticChecksAreOn()
{
    for (const bool automatic : {false, true}) {
        FeedServer server(newerFeed);
        // Each round has its own folder, as the first updater must find no saved setting and start
        // out with automatic checks off.
        QTemporaryDir dir;
        const auto settings = Platform::SettingsStore::iniFile(dir.filePath(u"s.ini"_qs));
        {
            // This updater only stores the choice and is gone before the next one is made, as
            // between two runs of the program.
            Updater first(server.url(), u"2.1"_qs, settings);
            QVERIFY(!first.automaticallyChecks()); // off until the user turns it on
            first.setAutomaticallyChecks(automatic);
        }
        Updater updater(server.url(), u"2.1"_qs, settings); // the setting is read back from the store
        QSignalSpy reports(&updater, &Updater::reportReady);
        updater.start();
        if (automatic) {
            QTRY_COMPARE(reports.size(), 1);
            QVERIFY(!reports.first().first().value<UpdateReport>().userInitiated);
        }
        // Time for a request that should not happen: any at all with automatic checks off, or a
        // second one with them on.
        QTest::qWait(200);
        QCOMPARE(server.requests(), automatic ? 1 : 0);
    }
}

void UpdaterTest::noFeedMakesNoRequest()
{
    QCOMPARE(Updater::configuredFeed(), QUrl()); // the build default
    Updater updater(QUrl(), u"2.1"_qs, store());
    // Automatic checks are on, so start() has a reason to ask, and only the empty feed address
    // holds it back.
    updater.setAutomaticallyChecks(true);
    QSignalSpy reports(&updater, &Updater::reportReady);
    updater.start();
    updater.checkForUpdates();
    updater.checkForUpdatesInBackground();
    QVERIFY(!updater.canCheckForUpdates());
    QVERIFY(!updater.isChecking());
    // Not even the object that would send a request has been made.
    QVERIFY(updater.findChildren<QNetworkAccessManager *>().isEmpty());
    QCOMPARE(reports.size(), 0);
}

void UpdaterTest::userCheckReportsEveryOutcome_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("version");
    using K = UpdateReport::Kind;
    QTest::newRow("newer") << newerFeed << 200 << int(K::NewerVersion) << u"2.2"_qs;
    // A third number makes 2.1.1 newer than 2.1, although the first two are equal.
    QTest::newRow("newer by a third number") << QByteArray(R"({"version": "2.1.1", "page": "https://example.org/get"})")
                                             << 200 << int(K::NewerVersion) << u"2.1.1"_qs;
    QTest::newRow("same") << QByteArray(R"({"version": "2.1", "page": "https://example.org/get"})") << 200
                          << int(K::UpToDate) << u"2.1"_qs;
    // The first number decides, 1 against 2, however many follow. The report still carries the
    // feed's version.
    QTest::newRow("older") << QByteArray(R"({"version": "1.9.9", "page": "https://example.org/get"})") << 200
                           << int(K::UpToDate) << u"1.9.9"_qs;
    // Compared as text, "10.0" would sort before "2.1" and pass for older.
    QTest::newRow("newer, compared as numbers not text")
        << QByteArray(R"({"version": "10.0", "page": "https://example.org/get"})") << 200 << int(K::NewerVersion) << u"10.0"_qs;
    QTest::newRow("not JSON") << QByteArray("<html>") << 200 << int(K::Failed) << QString();
    QTest::newRow("no version") << QByteArray(R"({"page": "https://example.org/get"})") << 200 << int(K::Failed) << QString();
    // The page is opened in the browser: only a web address is taken.
    QTest::newRow("page not a web address")
        << QByteArray(R"({"version": "9", "page": "file:///home/me/run.sh"})") << 200 << int(K::Failed) << QString();
    // The body is a good feed, so the failure has to come from the status alone.
    QTest::newRow("server error") << newerFeed << 500 << int(K::Failed) << QString();
}

void UpdaterTest::userCheckReportsEveryOutcome()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(QString, version);
    FeedServer server(body, status);
    Updater updater(server.url(), u"2.1"_qs, store());
    QSignalSpy reports(&updater, &Updater::reportReady);
    updater.checkForUpdates();
    QTRY_COMPARE(reports.size(), 1);
    const auto report = reports.first().first().value<UpdateReport>();
    QCOMPARE(int(report.kind), kind);
    QCOMPARE(report.version, version);
    QVERIFY(report.userInitiated);
    // Both sides are true for a report that did not fail and both false for one that did, so a
    // failure text is there exactly when the kind is Failed.
    QCOMPARE(report.failure.isEmpty(), kind != int(UpdateReport::Kind::Failed));
    if (kind == int(UpdateReport::Kind::NewerVersion))
        QCOMPARE(report.page, QUrl(u"https://example.org/get"_qs));
}

void UpdaterTest::backgroundCheckSpeaksOnlyOfANewerVersion()
{
    // The two silent outcomes are a feed with the running version and a request that fails with
    // 404.
    const QList<QPair<QByteArray, int>> silent = {
        {R"({"version": "2.1", "page": "https://example.org/get"})", 200}, {"", 404}};
    for (const auto &[body, status] : silent) {
        FeedServer server(body, status);
        Updater updater(server.url(), u"2.1"_qs, store());
        QSignalSpy reports(&updater, &Updater::reportReady);
        updater.checkForUpdatesInBackground();
        // The check counts as running as soon as the call returns. Without this line the wait
        // below could pass before anything had begun.
        QVERIFY(updater.isChecking());
        QTRY_VERIFY(!updater.isChecking());
        // One request shows that the silence comes from the outcome and not from a check that
        // never ran.
        QCOMPARE(server.requests(), 1);
        QCOMPARE(reports.size(), 0);
    }
}

void UpdaterTest::checkCannotStartWhileOneRuns()
{
    FeedServer server(newerFeed);
    // Answers are held before the check begins, so it is sure to be still running when the next
    // two calls come.
    server.holdAnswers();
    Updater updater(server.url(), u"2.1"_qs, store());
    QSignalSpy canCheck(&updater, &Updater::canCheckForUpdatesChanged);
    QVERIFY(updater.canCheckForUpdates());
    updater.checkForUpdates();
    QCOMPARE(canCheck.size(), 1);
    QCOMPARE(canCheck.last().first().toBool(), false);
    QTRY_COMPARE(server.requests(), 1);
    updater.checkForUpdates(); // refused while the first runs
    updater.checkForUpdatesInBackground();
    // Time for a request from the two refused calls to reach the server, which would make the
    // count 2.
    QTest::qWait(100);
    QCOMPARE(server.requests(), 1);
    server.releaseAnswers();
    // The second change comes when the first check ends. The refused calls add none, so the
    // sequence is false, then true.
    QTRY_COMPARE(canCheck.size(), 2);
    QCOMPARE(canCheck.last().first().toBool(), true);
}

void UpdaterTest::onlySafeFeedsAreTaken_data()
{
    QTest::addColumn<QUrl>("feed");
    QTest::addColumn<bool>("usable");
    QTest::newRow("https") << QUrl(u"https://updates.example.org/feed.json"_qs) << true;
    QTest::newRow("plain http elsewhere") << QUrl(u"http://updates.example.org/feed.json"_qs) << false;
    QTest::newRow("plain http on loopback") << QUrl(u"http://localhost:8000/feed.json"_qs) << true;
    QTest::newRow("plain http on 127/8") << QUrl(u"http://127.8.9.10:8000/feed.json"_qs) << true;
    QTest::newRow("plain http on IPv6 loopback") << QUrl(u"http://[::1]:8000/feed.json"_qs) << true;
    QTest::newRow("plain http on mapped loopback") << QUrl(u"http://[::ffff:127.0.0.1]/feed.json"_qs) << true;
    QTest::newRow("plain http next to loopback") << QUrl(u"http://128.0.0.1/feed.json"_qs) << false;
    QTest::newRow("plain http on another address") << QUrl(u"http://203.0.113.5/feed.json"_qs) << false;
    QTest::newRow("plain http on another IPv6 address") << QUrl(u"http://[::2]/feed.json"_qs) << false;
    // This is a host name and not an address. It can resolve to any machine, so a test on the
    // leading "127." would be wrong.
    QTest::newRow("plain http on a name starting 127") << QUrl(u"http://127.example.org/feed.json"_qs) << false;
    QTest::newRow("file") << QUrl(u"file:///etc/feed.json"_qs) << false;
    // The scheme is right, but without slashes feed.json is a path and the host is empty.
    QTest::newRow("no host") << QUrl(u"https:feed.json"_qs) << false;
}

void UpdaterTest::onlySafeFeedsAreTaken()
{
    QFETCH(QUrl, feed);
    QFETCH(bool, usable);
    QCOMPARE(Updater::isUsableFeed(feed), usable);
    Updater updater(feed, u"2.1"_qs, store());
    // The constructor applies the same rule as isUsableFeed(), so an address that fails it leaves
    // the updater without a feed. No check is started here, so none of these hosts is contacted.
    QCOMPARE(updater.hasFeed(), usable);
}

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
