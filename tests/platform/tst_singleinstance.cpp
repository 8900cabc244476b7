/*
 * Plays both sides of the single-instance socket: a running instance that owns the socket file and
 * later launches that hand it their paths. An instance gets the socket with listen(), or with
 * claim() or start() followed by serve(), and reports what arrives through filesReceived or
 * reopenRequested. forward() blocks its caller until it has an answer or gives up, so tests that
 * need an answer run it on another thread while this one turns the event loop. The tests share one
 * socket path, so each relies on the earlier instance having removed its file.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The running instance's socket: what it takes from a later launch and what it refuses.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void argumentsBecomeAbsolutePaths();
    void aSocketLeftByAKilledInstanceIsReplaced();
    void aLiveInstanceKeepsItsSocket_data();
    void aLiveInstanceKeepsItsSocket();
    void theSocketGoesWithTheInstance_data();
    void theSocketGoesWithTheInstance();
    void theSocketIsTheUsersAloneInAnyFolder_data();
    void theSocketIsTheUsersAloneInAnyFolder();
    void badMessagesAreIgnoredAndTheInstanceRuns_data();
    void badMessagesAreIgnoredAndTheInstanceRuns();
    void forwardWithoutAnInstanceFails();
    void anyNameArrivesWhole_data();
    void anyNameArrivesWhole();
    void aLaunchThatGaveUpIsNotServed();
    void aLaunchBecomesTheInstanceOnlyWhenNoneListens();

private:
    [[nodiscard]] QString socketPath() const { return m_dir.filePath(u"instance"_qs); }

    // QTemporaryDir makes the folder for its owner alone, which start() needs: it refuses a folder
    // that others can enter.
    QTemporaryDir m_dir;
};

using Paths = std::optional<QStringList>;
using HandOff = Platform::SingleInstance::HandOff;
using Launch = Platform::SingleInstance::Launch;

/// The bytes of a literal, NULs included.
template<qsizetype N>
QByteArray raw(const char (&text)[N])
{
    // N counts the NUL that ends the literal as well, so raw("\0") has N = 2 and gives one byte.
    // Without the explicit length QByteArray would stop at the first NUL.
    return QByteArray(text, N - 1);
}

void SingleInstanceTest::messages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<Paths>("paths");

    // A NUL ends each path and one more closes the message. A lone NUL is therefore a closed
    // message with no paths: an empty list, which asks for a reopen, as opposed to no value, which
    // is a refused message.
    QTest::newRow("reopen") << raw("\0") << Paths(QStringList());
    QTest::newRow("two paths in order") << raw("/b/2.vellumar\0/a/1 é.csv\0\0")
                                        << Paths(QStringList{u"/b/2.vellumar"_qs, u"/a/1 é.csv"_qs});
    QTest::newRow("round trip") << Platform::instanceMessage({u"/x/Ünï cödé.mov"_qs})
                                << Paths(QStringList{u"/x/Ünï cödé.mov"_qs});
    // The first two entries are dropped without spoiling the message, and the last is cleaned from
    // /a/b/../c.csv to /a/c.csv.
    QTest::newRow("relative and URL entries left out")
        << raw("review.csv\0file:///a.csv\0/a/b/../c.csv\0\0") << Paths(QStringList{u"/a/c.csv"_qs});
    // When every entry is dropped the result is no value, not an empty list, or a launch with only
    // bad paths would pass for a reopen.
    QTest::newRow("no usable path") << raw("review.csv\0\0") << Paths();
    QTest::newRow("not closed") << raw("/a.csv\0") << Paths();
    // The hex escape ends at the dot. A letter from a to f or a digit right after it would be read
    // as part of the escape.
    QTest::newRow("not UTF-8") << raw("/a\xff.csv\0\0") << Paths();
    // The message starts with a slash and is properly closed, so its length is what must get it
    // refused.
    QTest::newRow("too long") << QByteArray(Platform::instanceMessageLimit, '/') + QByteArray(2, '\0') << Paths();
}

void SingleInstanceTest::messages()
{
    QFETCH(QByteArray, message);
    QFETCH(Paths, paths);
    QCOMPARE(Platform::parseInstanceMessage(message), paths);
}

void SingleInstanceTest::argumentsBecomeAbsolutePaths()
{
    const QStringList arguments{u"review.csv"_qs, u"../up/doc.vellumar"_qs, u"/abs/clip.mov"_qs,
                                u"file:///home/ann/A%20B.mov"_qs, u"https://example.org/x.mov"_qs, QString()};
    // Six arguments give four paths. The web address and the empty string are dropped, ../up is
    // resolved against /work/here to /work/up, and the file URL becomes a plain path with %20
    // decoded to a space.
    QCOMPARE(Platform::absoluteArguments(arguments, u"/work/here"_qs),
             (QStringList{u"/work/here/review.csv"_qs, u"/work/up/doc.vellumar"_qs, u"/abs/clip.mov"_qs,
                          u"/home/ann/A B.mov"_qs}));
}

void SingleInstanceTest::aSocketLeftByAKilledInstanceIsReplaced()
{
    // A socket file bound and never removed, as a killed process leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::copy(path.begin(), path.end(), address.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(socketPath()));

    Platform::SingleInstance instance(socketPath());
    QVERIFY(instance.listen());
    QSignalSpy reopened(&instance, &Platform::SingleInstance::reopenRequested);
    QLocalSocket client;
    client.connectToServer(socketPath());
    QVERIFY(client.waitForConnected(2000));
    // An empty message asks for a reopen, so the signal shows that the new instance is the one
    // behind the path now.
    client.write(Platform::instanceMessage({}));
    QTRY_COMPARE(reopened.size(), 1);
}

void SingleInstanceTest::aLiveInstanceKeepsItsSocket_data()
{
    QTest::addColumn<bool>("serving");
    QTest::newRow("serving") << true;
    // Before its first window is up, launches wait in its queue.
    QTest::newRow("not serving yet") << false;
}

void SingleInstanceTest::aLiveInstanceKeepsItsSocket()
{
    QFETCH(bool, serving);
    Platform::SingleInstance running(socketPath());
    // Both ways take the socket, but after claim() alone nobody is answered yet. The second
    // instance has to fail against either state.
    QVERIFY(serving ? running.listen() : running.claim());
    Platform::SingleInstance second(socketPath());
    QVERIFY(!second.listen());
    // A second instance that took the socket for a leftover would have removed the file, cutting
    // the first one off from later launches.
    QVERIFY(QFile::exists(socketPath()));
}

void SingleInstanceTest::theSocketGoesWithTheInstance_data()
{
    aLiveInstanceKeepsItsSocket_data();
}

void SingleInstanceTest::theSocketGoesWithTheInstance()
{
    QFETCH(bool, serving);
    {
        // The inner scope ends the instance, and its destructor has to remove the file whether or
        // not it ever served.
        Platform::SingleInstance running(socketPath());
        QVERIFY(serving ? running.listen() : running.claim());
        QVERIFY(QFile::exists(socketPath()));
    }
    QVERIFY(!QFile::exists(socketPath()));
    Platform::SingleInstance next(socketPath());
    // With the file gone a launch learns at once that there is no instance, which is a different
    // result from one that does not answer.
    QCOMPARE(next.forward({}, 2000), HandOff::noInstance);
}

void SingleInstanceTest::theSocketIsTheUsersAloneInAnyFolder_data()
{
    QTest::addColumn<QFileDevice::Permissions>("folderMode");
    QTest::addColumn<bool>("taken");
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QTest::newRow("private folder") << owner << true;
    // Others could put a socket of theirs there before the launch: it is no place for one.
    QTest::newRow("folder others enter") << (owner | QFileDevice::ReadOther | QFileDevice::ExeOther
                                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup)
                                         << false;
}

void SingleInstanceTest::theSocketIsTheUsersAloneInAnyFolder()
{
    QFETCH(QFileDevice::Permissions, folderMode);
    QFETCH(bool, taken);
    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    // The mode given to mkpath() is cut by the creation mask, so it is set again here to be
    // exactly the row's.
    QVERIFY(QFile::setPermissions(folder, folderMode));
    const QString path = QDir(folder).filePath(u"instance"_qs);
    // A socket takes its mode from the creation mask; a usual one leaves it readable to all.
    const mode_t mask = ::umask(022);
    Platform::SingleInstance instance(path);
    const Launch launch = instance.start({}, 2000);
    ::umask(mask);
    if (!taken) {
        QCOMPARE(launch, Launch::refused);
        QVERIFY(instance.refusal());
        // The refusal has to name the folder, so that the reader can tell which one to change.
        QVERIFY2(instance.refusal()->contains(folder), qPrintable(*instance.refusal()));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(launch, Launch::listening);
    // start() only takes the socket. Without serve() the client below would stay in the queue and
    // the signal would never come.
    QVERIFY(instance.serve());

    struct stat status{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISSOCK(status.st_mode));
    QCOMPARE(status.st_uid, getuid());
    // No bit for group or others may be left, which is stricter than the folder's own protection.
    QCOMPARE(status.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
    QSignalSpy reopened(&instance, &Platform::SingleInstance::reopenRequested);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(2000));
    client.write(Platform::instanceMessage({}));
    QTRY_COMPARE(reopened.size(), 1);
}

void SingleInstanceTest::badMessagesAreIgnoredAndTheInstanceRuns_data()
{
    QTest::addColumn<QByteArray>("message");
    // These bytes run past the limit and hold no closing NULs, so the instance must give up on
    // size and not wait for an end.
    QTest::newRow("oversized") << QByteArray(Platform::instanceMessageLimit + 10, 'a');
    QTest::newRow("relative path") << raw("review.csv\0\0");
    QTest::newRow("binary") << raw("/\xff\xfe\0\0");
}

void SingleInstanceTest::badMessagesAreIgnoredAndTheInstanceRuns()
{
    QFETCH(QByteArray, message);
    Platform::SingleInstance instance(socketPath());
    QVERIFY(instance.listen());
    QSignalSpy files(&instance, &Platform::SingleInstance::filesReceived);
    QSignalSpy reopened(&instance, &Platform::SingleInstance::reopenRequested);

    QLocalSocket bad;
    bad.connectToServer(socketPath());
    QVERIFY(bad.waitForConnected(2000));
    bad.write(message);
    // The instance closes the connection on a bad message. The empty read that follows shows that
    // the sender was not told "ok".
    QTRY_COMPARE(bad.state(), QLocalSocket::UnconnectedState);
    QVERIFY(bad.readAll().isEmpty());

    // The next launch is served as usual.
    QLocalSocket good;
    good.connectToServer(socketPath());
    QVERIFY(good.waitForConnected(2000));
    good.write(Platform::instanceMessage({u"/a/review.csv"_qs}));
    QTRY_COMPARE(files.size(), 1);
    QCOMPARE(files.first().first().toStringList(), QStringList{u"/a/review.csv"_qs});
    // The answer may come in pieces: each look keeps what came before.
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += good.readAll()).startsWith("ok\n") || good.state() == QLocalSocket::UnconnectedState,
                             30000);
    // None of the bad messages may be taken for the empty one that asks for a reopen.
    QCOMPARE(reopened.size(), 0);
}

void SingleInstanceTest::forwardWithoutAnInstanceFails()
{
    Platform::SingleInstance instance(socketPath());
    QCOMPARE(instance.forward({u"/a/review.csv"_qs}, 2000), HandOff::noInstance);
    QCOMPARE(instance.forward({}, 2000), HandOff::noInstance);
}

void SingleInstanceTest::anyNameArrivesWhole_data()
{
    QTest::addColumn<QStringList>("paths");
    const QString lineBreak = u"/home/ann/Day 1\nreview.csv"_qs;
    const QString control = u"/home/ann/\x1b[31mred\x07\x7f\tcut.vellumar"_qs;
    // A path as long as the system takes, in folders of the longest names.
    QString longPath;
    // Each round adds 255 characters, a slash and 254 letters. The loop stops at 15 rounds, 3825
    // characters, as that is no longer below 3745. The last name then gets 4000 - 3825 - 5 = 170
    // letters before ".csv", which makes 4000 in all. Every character is ASCII, so characters and
    // bytes agree.
    while (longPath.size() < 4000 - 255)
        longPath += u'/' + QString(254, u'd');
    longPath += u'/' + QString(4000 - longPath.size() - 1 - 4, u'f') + u".csv"_qs;
    QCOMPARE(longPath.toUtf8().size(), 4000);
    QTest::newRow("line break") << QStringList{lineBreak};
    QTest::newRow("control characters") << QStringList{control};
    QTest::newRow("4000 bytes") << QStringList{longPath};
    QTest::newRow("all in order") << QStringList{longPath, lineBreak, control};
}

void SingleInstanceTest::anyNameArrivesWhole()
{
    QFETCH(QStringList, paths);
    Platform::SingleInstance instance(socketPath());
    QVERIFY(instance.listen());
    QSignalSpy files(&instance, &Platform::SingleInstance::filesReceived);
    // The launch blocks while it waits for the answer; the instance answers from this thread.
    auto result = std::async(std::launch::async, [&] { return Platform::SingleInstance(socketPath()).forward(paths); });
    // This wait turns the event loop, which lets the instance read and answer. Calling
    // result.get() first would block the only thread that can serve the launch.
    QTRY_COMPARE(files.size(), 1);
    QCOMPARE(result.get(), HandOff::taken);
    QCOMPARE(files.first().first().toStringList(), paths);
}

void SingleInstanceTest::aLaunchThatGaveUpIsNotServed()
{
    Platform::SingleInstance instance(socketPath());
    QVERIFY(instance.listen());
    QSignalSpy files(&instance, &Platform::SingleInstance::filesReceived);
    QSignalSpy reopened(&instance, &Platform::SingleInstance::reopenRequested);
    // The instance is busy: nothing here turns its event loop until the launches give up.
    Platform::SingleInstance launch(socketPath());
    // forward() runs on the instance's own thread and blocks it, so the connection is made but no
    // answer can come within 200 ms.
    QCOMPARE(launch.forward({u"/a/late.csv"_qs}, 200), HandOff::noAnswer);
    // The socket still has a living owner, so start() must not become an instance itself, even
    // though its message was not taken.
    QCOMPARE(launch.start({}, 200), Launch::notTaken);

    // Free again, it serves the next launch and never opens what the others gave up on.
    auto next = std::async(std::launch::async, [&] { return launch.forward({u"/a/next.csv"_qs}); });
    // The abandoned connections came first in the queue. Had one been served, late.csv would be
    // the first entry here instead of next.csv.
    QTRY_COMPARE(files.size(), 1);
    QCOMPARE(next.get(), HandOff::taken);
    QCOMPARE(files.first().first().toStringList(), QStringList{u"/a/next.csv"_qs});
    // A little more event loop time, so that an abandoned launch served late would still be
    // counted.
    QTest::qWait(100);
    QCOMPARE(files.size(), 1);
    // The launch that called start() sent no paths, so serving it would show up as a reopen and
    // not in the files.
    QCOMPARE(reopened.size(), 0);
}

void SingleInstanceTest::aLaunchBecomesTheInstanceOnlyWhenNoneListens()
{
    Platform::SingleInstance first(socketPath());
    // The first launch finds nobody listening and keeps its own paths. Only paths from other
    // launches come through filesReceived, as the last check shows.
    QCOMPARE(first.start({u"/a/first.csv"_qs}, 2000), Launch::listening);
    QSignalSpy files(&first, &Platform::SingleInstance::filesReceived);
    auto second = std::async(std::launch::async, [&] {
        return Platform::SingleInstance(socketPath()).start({u"/a/second.csv"_qs});
    });
    // Until the first serves, after its window is up, the second waits in the queue: it
    // neither becomes an instance of its own nor gives up.
    QCOMPARE(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    QVERIFY(first.serve());
    QTRY_COMPARE(files.size(), 1);
    QCOMPARE(second.get(), Launch::handedOver);
    QCOMPARE(files.first().first().toStringList(), QStringList{u"/a/second.csv"_qs});
}

QTEST_GUILESS_MAIN(SingleInstanceTest)

#include "tst_singleinstance.moc"
