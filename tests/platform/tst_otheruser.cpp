// Another local user plants links, folders and sockets where the application keeps its
// temporary files and its single-instance socket. The launch of the user it aims at (run here
// as that user, in a process of its own) follows no link, removes nothing of anybody's, and runs
// as an instance of its own with a reason instead of waiting on a socket it does not own.

#include "platform/singleinstance.h"
#include "platform/temporaryfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <iostream>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both sides depend on this name: the launch sets it on the application, and plantedSockets builds
// the cache folder from it, as root/vellumar-test/vellumar.
const QString applicationName = u"vellumar-test"_qs;

// True only for a program that started, ended by itself within 30 seconds and returned 0; a
// missing program, a crash and a timeout all count as failure.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lchown changes a link itself and not its target, which lets the tests give away a planted link
// while the folder behind it keeps its owner. The uid number is used for the group too.
bool chownPath(const QString &path, uid_t uid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

/// A socket of another user: bound, given to that user and listening as them; it takes every
/// connection, and answers as an instance would or never at all.
class PlantedSocket
{
public:
    // Forks a child that binds and serves the socket, and returns in the parent once the child has
    // reported over a pipe or ended. The child never leaves this constructor: it loops on accept
    // or calls _exit, so it runs none of the test's destructors or exit handlers.
    PlantedSocket(const QString &path, uid_t owner, bool answers)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child != 0) {
            ::close(ready[1]);
            // With the parent's write end closed, read gives 1 byte once the child listens, or 0
            // if the child ended early or the fork failed, so the parent does not wait for a child
            // that is gone.
            char byte = 0;
            m_listening = ::read(ready[0], &byte, 1) == 1;
            ::close(ready[0]);
            return;
        }
        ::close(ready[0]);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // The socket is bound as root, which works even inside a folder only the victim may enter,
        // and is then given away. The group is changed before the user because setgid needs the
        // rights that setuid gives up. listen comes last, since Linux reports to a connecting
        // client the credentials the server had at listen.
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (server < 0 || ::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::chmod(name.constData(), 0777) != 0 || ::lchown(name.constData(), owner, owner) != 0
            || ::setgid(owner) != 0 || ::setuid(owner) != 0 || ::listen(server, 16) != 0)
            ::_exit(2);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(3);
        // Accepted connections are left open, so with answers false a client sees neither data nor
        // an end of the connection.
        for (;;) {
            const int client = ::accept(server, nullptr, nullptr);
            if (client >= 0 && answers)
                (void)::write(client, Platform::instanceAcknowledgement, sizeof Platform::instanceAcknowledgement - 1);
        }
    }
    ~PlantedSocket()
    {
        // Skipped when the pipe or the fork failed: m_child is then -1, and kill with -1 would
        // signal every process it may. waitpid collects the killed child.
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    PlantedSocket(const PlantedSocket &) = delete;
    PlantedSocket &operator=(const PlantedSocket &) = delete;

    [[nodiscard]] bool isListening() const { return m_listening; }

private:
    pid_t m_child = -1;
    bool m_listening = false;
};

} // namespace

// One binary plays both users. As root, the tests make two users, lay out a folder tree, then
// start this same program as the victim with only victimSide to run; VELLUMAR_VICTIM_SIDE says
// which case to play. The answer returns as a RESULT line on standard output, and the root side
// then checks the tree.
class OtherUserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void plantedTemporaryFolders_data();
    void plantedTemporaryFolders();
    void plantedSockets_data();
    void plantedSockets();
    /// The aimed-at user's launch, run from the tests above in a process of that user.
    void victimSide();

private:
    /// Runs victimSide as the victim with the environment; its last line, or a failure.
    QString runAsVictim(const QProcessEnvironment &environment, const QString &what);

    QStringList m_users;
    uid_t m_victim = 0;
    uid_t m_other = 0;
    bool m_victimRun = false;
};

void OtherUserTest::initTestCase()
{
    // Tested before the root check: the victim's process is not root and would otherwise skip its
    // own side.
    m_victimRun = qEnvironmentVariableIsSet("VELLUMAR_VICTIM_SIDE");
    if (m_victimRun)
        return;
    if (::geteuid() != 0)
        QSKIP("Two users are needed and only root can make them: the other-user tests are skipped.");
    // The process id keeps the names of simultaneous runs apart: pid 4321 gives vlmvictim4321 and
    // vlmother4321.
    const QString tag = QString::number(::getpid());
    for (const QString &name : QStringList{u"vlmvictim"_qs + tag, u"vlmother"_qs + tag}) {
        if (!run(u"useradd"_qs, {u"--system"_qs, u"--no-create-home"_qs, u"--user-group"_qs, u"--shell"_qs,
                                 u"/usr/sbin/nologin"_qs, name}))
            QSKIP("useradd could not make a user here: the other-user tests are skipped.");
        m_users.append(name);
    }
    m_victim = ::getpwnam(qPrintable(m_users[0]))->pw_uid;
    m_other = ::getpwnam(qPrintable(m_users[1]))->pw_uid;
}

void OtherUserTest::cleanupTestCase()
{
    for (const QString &name : std::as_const(m_users))
        run(u"userdel"_qs, {name});
}

// A failure comes back as text, "no end" or "no result: " with the standard error, which matches
// no expected prefix and so shows up in the test's message.
QString OtherUserTest::runAsVictim(const QProcessEnvironment &environment, const QString &what)
{
    QProcess process;
    QProcessEnvironment env = environment;
    env.insert(u"VELLUMAR_VICTIM_SIDE"_qs, what);
    env.insert(u"HOME"_qs, u"/nonexistent"_qs);
    process.setProcessEnvironment(env);
    const uid_t victim = m_victim;
    // Runs in the child between fork and exec. Groups go first, then gid, then uid, since the
    // first two need root; if one fails, the child ends rather than run the victim's side as root.
    process.setChildProcessModifier([victim] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(victim) != 0 || ::setuid(victim) != 0)
            ::_exit(3);
    });
    process.start(QCoreApplication::applicationFilePath(), {u"victimSide"_qs});
    // Longer than the 30 seconds a hand-off may wait, so such a wait would end as a readable
    // "notTaken" and not as "no end".
    if (!process.waitForFinished(60000))
        return u"no end"_qs;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    // Qt Test writes its own log to the same output, so the answer is found by its prefix, whose 7
    // characters are cut off.
    for (const QByteArray &line : lines) {
        if (line.startsWith("RESULT "))
            return QString::fromUtf8(line.mid(7));
    }
    return u"no result: "_qs + QString::fromUtf8(process.readAllStandardError());
}

void OtherUserTest::victimSide()
{
    const QString what = qEnvironmentVariable("VELLUMAR_VICTIM_SIDE");
    if (what.isEmpty())
        QSKIP("The aimed-at user's side of the other-user tests; it runs only from them.");
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(applicationName);
    if (what == u"temporary") {
        Platform::TemporaryFiles files(qEnvironmentVariable("VELLUMAR_ROOT"));
        const Platform::TemporaryFiles::Folder folder = files.freshFolder(u"Shared"_qs);
        std::cout << "RESULT " << (folder.path ? "made " + folder.path->toStdString() : "refused " + folder.failure.toStdString())
                  << std::endl;
        return;
    }
    Platform::SingleInstance instance;
    const Platform::SingleInstance::Launch launch = instance.start({u"/a/file.csv"_qs});
    // Indexed by the number of the Launch value, so the order here must follow that enum. The
    // strings are what the launch column of plantedSockets_data is compared with.
    const char *names[] = {"handedOver", "notTaken", "listening", "alone", "refused"};
    std::cout << "RESULT " << names[int(launch)] << ' ' << instance.refusal().value_or(QString()).toStdString()
              << std::endl;
}

void OtherUserTest::plantedTemporaryFolders_data()
{
    QTest::addColumn<QString>("plant");
    QTest::newRow("link to the user's projects") << u"link"_qs;
    QTest::newRow("folder of the other user") << u"folder"_qs;
    QTest::newRow("open folder of the user") << u"open"_qs;
}

void OtherUserTest::plantedTemporaryFolders()
{
    QFETCH(QString, plant);
    if (m_victimRun)
        return;
    // A root everybody writes into, as /tmp is.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 01777) == 0);
    // The victim's own work, and the other user's files.
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(u"home/Projects/Spot/run"_qs));
    QFile work(dir.filePath(u"home/Projects/Spot/run/cut.vellumar"_qs));
    QVERIFY(work.open(QIODevice::WriteOnly) && work.write("work") == 4);
    work.close();
    for (const QString &path : {u"home"_qs, u"home/Projects"_qs, u"home/Projects/Spot"_qs,
                                u"home/Projects/Spot/run"_qs, u"home/Projects/Spot/run/cut.vellumar"_qs})
        QVERIFY(chownPath(dir.filePath(path), m_victim));
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(u"home/Projects/Spot"_qs)).constData(), 0700) == 0);

    const QString planted = dir.filePath(u"vellumar-%1"_qs.arg(m_victim));
    if (plant == u"link") {
        // Followed, the link would lead into the victim's own Projects, whose Spot/run has the
        // same layout as the planted folders of the other rows.
        QVERIFY(QFile::link(dir.filePath(u"home/Projects"_qs), planted));
        QVERIFY(chownPath(planted, m_other));
    } else {
        QVERIFY(dir.mkpath(planted + u"/Spot/run"_qs));
        QFile theirs(planted + u"/Spot/run/cut.vellumar"_qs);
        QVERIFY(theirs.open(QIODevice::WriteOnly) && theirs.write("work") == 4);
        // In the "open" row the victim owns the whole tree, and what sets it apart is the mode
        // 0777.
        const uid_t owner = plant == u"folder" ? m_other : m_victim;
        for (const QString &path : QStringList{planted, planted + u"/Spot"_qs, planted + u"/Spot/run"_qs,
                                    planted + u"/Spot/run/cut.vellumar"_qs}) {
            QVERIFY(chownPath(path, owner));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
        }
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VELLUMAR_ROOT"_qs, root.path());
    const QString result = runAsVictim(environment, u"temporary"_qs);
    QVERIFY2(result.startsWith(u"refused "_qs) && result.contains(planted), qPrintable(result));
    // Nothing of anybody's was removed, and no lock was made in it.
    QCOMPARE(contents(dir.filePath(u"home/Projects/Spot/run/cut.vellumar"_qs)), QByteArray("work"));
    QVERIFY(!QFile::exists(dir.filePath(u"home/Projects/Spot/.lock"_qs)));
    if (plant != u"link") {
        QVERIFY(QFile::exists(planted + u"/Spot/run/cut.vellumar"_qs));
        QVERIFY(!QFile::exists(planted + u"/Spot/.lock"_qs));
    }
}

void OtherUserTest::plantedSockets_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("launch");
    // The runtime folder is shared: the launch takes its private cache folder instead.
    QTest::newRow("shared runtime folder, silent socket") << u"runtime"_qs << false << u"listening"_qs;
    QTest::newRow("shared runtime folder, answering socket") << u"runtime"_qs << true << u"listening"_qs;
    // The cache folder taken over: refused at once, with the reason.
    QTest::newRow("other's cache folder, silent socket") << u"folder"_qs << false << u"refused"_qs;
    QTest::newRow("other's cache folder, answering socket") << u"folder"_qs << true << u"refused"_qs;
    QTest::newRow("link as cache folder, silent socket") << u"link"_qs << false << u"refused"_qs;
    QTest::newRow("other's socket in the user's folder, answering") << u"socket"_qs << true << u"refused"_qs;
}

void OtherUserTest::plantedSockets()
{
    QFETCH(QString, plant);
    QFETCH(bool, answers);
    QFETCH(QString, launch);
    if (m_victimRun)
        return;
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 01777) == 0);
    const QDir dir(root.path());
    const QString name = u"vellumar-%1"_qs.arg(m_victim);
    const QString cacheFolder = dir.filePath(applicationName + u"/vellumar"_qs);
    QVERIFY(dir.mkpath(applicationName));
    // Open to everyone, so in the runtime rows, where no cache folder is planted, the victim can
    // make it itself.
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(applicationName)).constData(), 01777) == 0);

    QString socketPath;
    if (plant == u"runtime") {
        socketPath = dir.filePath(name);
    } else if (plant == u"folder") {
        QVERIFY(dir.mkpath(cacheFolder));
        QVERIFY(chownPath(cacheFolder, m_other));
        QVERIFY(::chmod(QFile::encodeName(cacheFolder).constData(), 0777) == 0);
        socketPath = QDir(cacheFolder).filePath(name);
    } else if (plant == u"link") {
        QVERIFY(dir.mkpath(u"theirs"_qs));
        QVERIFY(chownPath(dir.filePath(u"theirs"_qs), m_other));
        QVERIFY(::chmod(QFile::encodeName(dir.filePath(u"theirs"_qs)).constData(), 0777) == 0);
        QVERIFY(QFile::link(dir.filePath(u"theirs"_qs), cacheFolder));
        QVERIFY(chownPath(cacheFolder, m_other));
        // The socket is bound by its real path; the victim would reach it through the link.
        socketPath = dir.filePath(u"theirs/"_qs + name);
    } else {
        QVERIFY(dir.mkpath(cacheFolder));
        QVERIFY(chownPath(cacheFolder, m_victim));
        QVERIFY(::chmod(QFile::encodeName(cacheFolder).constData(), 0700) == 0);
        socketPath = QDir(cacheFolder).filePath(name);
    }
    // Must live until the victim has run, since its destructor ends the listener. Killing that
    // process leaves the socket file in place, and it goes with root, which is destroyed later.
    const PlantedSocket socket(socketPath, m_other, answers);
    QVERIFY(socket.isListening());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables name the same world-writable root, so the runtime folder is shared in every
    // row, not just in the runtime rows.
    environment.insert(u"XDG_CACHE_HOME"_qs, root.path());
    environment.insert(u"XDG_RUNTIME_DIR"_qs, root.path());
    const QString result = runAsVictim(environment, u"socket"_qs);
    // Never the wait for a hand-off (30 s, then "not taken"): its own instance at once.
    QVERIFY2(result.startsWith(launch + u' '), qPrintable(result));
    if (launch == u"refused") {
        const QString reason = result.mid(launch.size() + 1);
        QVERIFY2(!reason.isEmpty() && !reason.contains(u'\n'), qPrintable(result));
    }
    // The planted socket is still there: nothing outside the user's own folders was removed.
    struct stat status{};
    QCOMPARE(::lstat(QFile::encodeName(socketPath).constData(), &status), 0);
    QVERIFY(S_ISSOCK(status.st_mode));
}

QTEST_GUILESS_MAIN(OtherUserTest)
#include "tst_otheruser.moc"
