/*
 * Runs Platform::noteMissingSessionBus() under four prepared environments and checks what
 * DBUS_SESSION_BUS_ADDRESS holds afterwards. Each data row picks a given address, a bus socket in
 * the runtime folder, a launcher on the search path, or none of them. The test builds the matching
 * files in a scratch folder, then points the environment at them before the call. These variables
 * belong to the whole process, so init() saves them before each row and cleanup() puts them back.
 */
#include "platform/firstwindowresources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The session-bus address the start sets when no bus can be found, and leaves alone otherwise.
class SessionBusAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addressIsSetOnlyWhereNoBusCanBeFound_data();
    void addressIsSetOnlyWhereNoBusCanBeFound();

private:
    QTemporaryDir m_scratch;
    QByteArray m_savedAddress;
    QByteArray m_savedRuntime;
    QByteArray m_savedPath;
};

void SessionBusAddressTest::init()
{
    m_savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedPath = qgetenv("PATH");
}

void SessionBusAddressTest::cleanup()
{
    // qgetenv() gives an empty array for an unset variable, so an empty saved value is restored by
    // unsetting it.
    for (const auto &[name, value] : {std::pair{"DBUS_SESSION_BUS_ADDRESS", m_savedAddress},
                                      std::pair{"XDG_RUNTIME_DIR", m_savedRuntime}, std::pair{"PATH", m_savedPath}}) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

void SessionBusAddressTest::addressIsSetOnlyWhereNoBusCanBeFound_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("busSocket");
    QTest::addColumn<bool>("launcherOnPath");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing to find") << QByteArray() << false << false << QByteArray("disabled:");
    QTest::newRow("address given") << QByteArray("unix:path=/nowhere") << false << false
                                   << QByteArray("unix:path=/nowhere");
    QTest::newRow("bus socket in the runtime folder") << QByteArray() << true << false << QByteArray();
    QTest::newRow("dbus-launch on the path") << QByteArray() << false << true << QByteArray();
}

void SessionBusAddressTest::addressIsSetOnlyWhereNoBusCanBeFound()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, busSocket);
    QFETCH(bool, launcherOnPath);
    QFETCH(QByteArray, expected);
    if (QFile::exists(u"/usr/bin/dbus-launch"_qs))
        QSKIP("dbus-launch is installed here: a bus can always be looked for");
    QVERIFY(m_scratch.isValid());

    // The scratch folder outlives the rows, so each gets a subfolder named after its tag.
    // Otherwise the "bus" file or launcher of one row would still be found by the next.
    const QByteArray runtime = QFile::encodeName(m_scratch.filePath(QString::fromUtf8(QTest::currentDataTag())).replace(u' ', u'-'));
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(runtime)));
    const QByteArray bin = runtime + "/bin";
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(bin)));
    if (busSocket) {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        const QByteArray path = runtime + "/bus";
        std::copy(path.cbegin(), path.cend(), where.sun_path);
        // Binding creates the socket file and closing the descriptor leaves it there. Nobody
        // listens on it, so this row expects the file's type alone to count.
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr *>(&where), sizeof where), 0);
        ::close(listener);
    } else {
        // A plain file of that name is no bus.
        QFile notASocket(QString::fromLocal8Bit(runtime + "/bus"));
        QVERIFY(notASocket.open(QIODevice::WriteOnly));
    }
    if (launcherOnPath) {
        QFile launcher(QString::fromLocal8Bit(bin + "/dbus-launch"));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        // A newly written file is not executable. The launcher stays empty, as it only has to be
        // found.
        QVERIFY(launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner));
    }
    if (address.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // The first entry does not exist, so the launcher is found only by a search that goes on to
    // the second.
    qputenv("PATH", "/nonexistent:" + bin);

    Platform::noteMissingSessionBus();
    // An unset variable reads as empty, which is how the rows expecting an empty value show that
    // no address was set.
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expected);
}

QTEST_GUILESS_MAIN(SessionBusAddressTest)
#include "tst_sessionbusaddress.moc"
