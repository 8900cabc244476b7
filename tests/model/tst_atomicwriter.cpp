// The writer every saved file goes through, killed at random points while it saves: the target
// is always one whole version, and what a killed save left beside it is gone after the next
// save of the same file.

#include "model/documentfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList besideTarget(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

/// Saves the versions in turn in a child process until killed; the pipe gets a byte per save.
pid_t saveForever(const QString &path, const QList<QByteArray> &versions, int report)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (qsizetype n = 0;; ++n) {
        if (Model::writeFileAtomically(path, versions[n % versions.size()]))
            ::_exit(2);
        if (::write(report, "s", 1) != 1)
            ::_exit(3);
    }
}

/// One save in a process of its own, started after every earlier one ended.
bool saveOnceInChild(const QString &path, const QByteArray &data)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(Model::writeFileAtomically(path, data) ? 1 : 0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class AtomicWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveTheTargetWholeAndNoLeftover();
    void leftoversOfThisProcessAndOtherNamesStay();
};

void AtomicWriterTest::killedSavesLeaveTheTargetWholeAndNoLeftover()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cut.vellumar"_qs);
    // Large enough that a save takes a while: the kills land inside writes as well as between.
    const QList<QByteArray> versions{QByteArray(2 << 20, 'a') + "first", QByteArray(3 << 20, 'b') + "second"};
    QVERIFY(!Model::writeFileAtomically(path, versions[0]));

    int leftovers = 0;
    for (int round = 0; round < 60; ++round) {
        int report[2];
        QCOMPARE(::pipe(report), 0);
        const pid_t child = saveForever(path, versions, report[1]);
        QVERIFY(child > 0);
        ::close(report[1]);
        // At least one save under way, then a kill at a random point of the ones that follow.
        char byte = 0;
        QCOMPARE(::read(report[0], &byte, 1), ssize_t(1));
        const QDeadlineTimer killAt(std::chrono::microseconds(QRandomGenerator::global()->bounded(20000)));
        while (!killAt.hasExpired()) {
        }
        QCOMPARE(::kill(child, SIGKILL), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::close(report[0]);
        QVERIFY(WIFSIGNALED(status));

        const QByteArray now = contents(path);
        QVERIFY2(versions.contains(now), qPrintable(u"round %1: a cut file of %2 bytes"_qs.arg(round).arg(now.size())));
        leftovers += int(besideTarget(dir.path()).size()) - 1;
        // The next save, by a process started after the killed one: nothing is left beside it.
        if (round % 10 == 9) {
            QVERIFY(saveOnceInChild(path, versions[1]));
            QCOMPARE(besideTarget(dir.path()), QStringList{u"Cut.vellumar"_qs});
            QCOMPARE(contents(path), versions[1]);
        }
    }
    qInfo("%d leftovers of killed saves were seen and removed", leftovers);
}

void AtomicWriterTest::leftoversOfThisProcessAndOtherNamesStay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Cut.vellumar"_qs);
    // Made while this process runs: perhaps a save of its own under way on another thread.
    const QStringList kept{u".vellumar-save.Cut.vellumar.abcdef"_qs, u".vellumar-save.Other.csv.abcdef"_qs,
                           u"Cut.vellumar.abcdef"_qs, u".vellumar-save.Cut.vellumar.toolongname"_qs};
    for (const QString &name : kept) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    QVERIFY(!Model::writeFileAtomically(path, "saved"));
    QStringList expected = kept;
    expected.append(u"Cut.vellumar"_qs);
    expected.sort();
    QCOMPARE(besideTarget(dir.path()), expected);
    QCOMPARE(contents(path), QByteArray("saved"));
}

QTEST_GUILESS_MAIN(AtomicWriterTest)
#include "tst_atomicwriter.moc"
