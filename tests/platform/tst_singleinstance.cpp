#include "platform/singleinstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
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
    void aLiveInstanceKeepsItsSocket();
    void badMessagesAreIgnoredAndTheInstanceRuns_data();
    void badMessagesAreIgnoredAndTheInstanceRuns();
    void forwardWithoutAnInstanceFails();

private:
    [[nodiscard]] QString socketPath() const { return m_dir.filePath(u"instance"_qs); }

    QTemporaryDir m_dir;
};

using Paths = std::optional<QStringList>;

void SingleInstanceTest::messages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<Paths>("paths");

    QTest::newRow("reopen") << QByteArray("\n") << Paths(QStringList());
    QTest::newRow("two paths in order") << QByteArray("/b/2.vellumar\n/a/1 é.csv\n\n")
                                        << Paths(QStringList{u"/b/2.vellumar"_qs, u"/a/1 é.csv"_qs});
    QTest::newRow("round trip") << Platform::instanceMessage({u"/x/Ünï cödé.mov"_qs})
                                << Paths(QStringList{u"/x/Ünï cödé.mov"_qs});
    QTest::newRow("relative and URL lines left out")
        << QByteArray("review.csv\nfile:///a.csv\n/a/b/../c.csv\n\n") << Paths(QStringList{u"/a/c.csv"_qs});
    QTest::newRow("no usable path") << QByteArray("review.csv\n\n") << Paths();
    QTest::newRow("not closed") << QByteArray("/a.csv\n") << Paths();
    QTest::newRow("not UTF-8") << QByteArray("/a\xff.csv\n\n") << Paths();
    QTest::newRow("too long") << QByteArray(Platform::instanceMessageLimit, '/') + "\n\n" << Paths();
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
    client.write("\n");
    QTRY_COMPARE(reopened.size(), 1);
}

void SingleInstanceTest::aLiveInstanceKeepsItsSocket()
{
    Platform::SingleInstance running(socketPath());
    QVERIFY(running.listen());
    Platform::SingleInstance second(socketPath());
    QVERIFY(!second.listen());
    QVERIFY(QFile::exists(socketPath()));
}

void SingleInstanceTest::badMessagesAreIgnoredAndTheInstanceRuns_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("oversized") << QByteArray(Platform::instanceMessageLimit + 10, 'a');
    QTest::newRow("relative path") << QByteArray("review.csv\n\n");
    QTest::newRow("binary") << QByteArray("/\xff\xfe\x00x\n\n", 7);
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
    QTRY_COMPARE(bad.state(), QLocalSocket::UnconnectedState);
    QVERIFY(bad.readAll().isEmpty());

    // The next launch is served as usual.
    QLocalSocket good;
    good.connectToServer(socketPath());
    QVERIFY(good.waitForConnected(2000));
    good.write(Platform::instanceMessage({u"/a/review.csv"_qs}));
    QTRY_COMPARE(files.size(), 1);
    QCOMPARE(files.first().first().toStringList(), QStringList{u"/a/review.csv"_qs});
    QTRY_VERIFY(good.readAll().startsWith("ok\n") || good.state() == QLocalSocket::UnconnectedState);
    QCOMPARE(reopened.size(), 0);
}

void SingleInstanceTest::forwardWithoutAnInstanceFails()
{
    Platform::SingleInstance instance(socketPath());
    QVERIFY(!instance.forward({u"/a/review.csv"_qs}, 2000));
    QVERIFY(!instance.forward({}, 2000));
}

QTEST_GUILESS_MAIN(SingleInstanceTest)

#include "tst_singleinstance.moc"
