// A save that cannot be completed (a file-size limit, a full disk) leaves the earlier file byte
// for byte, says the system's reason and hands nothing to another application: for the
// document and every export.

#include "exporttesting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ExportTesting;

namespace {

// fileSize is set by saveInChild inside the child. fullDisk is prepared by the test before the
// fork, by filling a small mounted disk, so saveInChild does nothing extra for it.
enum class Limit { fileSize, fullDisk };

/// What the save did, as the child process that ran it saw it.
struct Outcome {
    QString error;
    QString status;
    // The number of entries in the workspace's opened list. The -1 keeps an Outcome that was never
    // filled in apart from a save that opened nothing, which reports 0.
    qsizetype opened = -1;
};

/// Runs `save` in a child process under the limit, and reads back what it left in the model.
std::optional<Outcome> saveInChild(Limit limit, ConverterModel &model, const RecordingWorkspace &workspace,
                                   const std::function<void()> &save)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    // The child works on its own copy of the model, the dialogs and the workspace. Nothing the
    // save changes there reaches the parent's objects, so the result has to come back through the
    // pipe, and the file-size limit ends with the child.
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        // Past the limit a write fails with EFBIG instead of the signal ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit, in bytes. A write that crosses the limit is cut short: of 20 bytes
        // at the start of a file 16 are written, and the next write fails. The pipe is not a
        // regular file, so the report below may be longer.
        const rlimit sixteenBytes{16, 16};
        // The child leaves through _exit on each path, so the exit handlers and the unflushed
        // output it copied from the parent do not run or print a second time.
        if (limit == Limit::fileSize && ::setrlimit(RLIMIT_FSIZE, &sixteenBytes) != 0)
            ::_exit(2);
        save();
        // qWaitFor keeps the event loop turning while the save goes on. An error settles it at
        // once; a status message counts only when no export is running any more, as one may appear
        // while the export is still at work.
        const bool settled = QTest::qWaitFor(
            [&] {
                return model.messages().errorMessage()
                    || (model.messages().statusMessage() && !model.exports().isExporting());
            },
            10000);
        if (!settled)
            ::_exit(3);
        // Three lines: error, status, count. A missing message becomes an empty line, so the
        // positions stay fixed, and neither message may hold a newline, since the parent splits on
        // it.
        const QByteArray report = model.messages().errorMessage().value_or(QString()).toUtf8() + '\n'
                                  + model.messages().statusMessage().value_or(QString()).toUtf8() + '\n'
                                  + QByteArray::number(workspace.opened.size()) + '\n';
        const bool written = ::write(channel[1], report.constData(), size_t(report.size())) == report.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[4096];
    // Reading ends when the last write end is closed, which is when the child exits; had the
    // parent kept its own write end open, this loop would wait forever. It comes before waitpid so
    // that a child blocked on a full pipe can finish.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    // A child ended by a signal and one that left with 1, 2 or 3 are treated alike: there is no
    // outcome to judge.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const QList<QByteArray> lines = report.split('\n');
    // A whole report such as "error\nstatus\n0\n" splits into four parts, the last one empty.
    if (lines.size() < 3)
        return std::nullopt;
    return Outcome{QString::fromUtf8(lines[0]), QString::fromUtf8(lines[1]), lines[2].toLongLong()};
}

/// A small file system of its own, unmounted when the test ends.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        // Mounting needs privileges the user may lack, so a failure is only remembered in
        // m_mounted and the caller decides what to do. The mount hides whatever the folder held
        // before.
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH takes the disk out of the folder tree even if something on it is still in
        // use; a plain unmount would fail as busy.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] bool isMounted() const { return m_mounted; }

    /// Takes every free block.
    [[nodiscard]] bool fill() const
    {
        QFile filler(QDir(m_folder).filePath(u"filler"_qs));
        // Unbuffered, so each write reaches the disk and a full one shows in its result at once.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        // A short or failed write ends the loop. With 64 KiB in blocks of 4096 bytes that is after
        // 16 whole blocks at most, fewer when other files are already there.
        while (filler.write(block) == block.size()) {
        }
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

class SavingFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void earlierFileStaysWhole_data();
    void earlierFileStaysWhole();
};

void SavingFailuresTest::earlierFileStaysWhole_data()
{
    QTest::addColumn<Limit>("limit");
    // None for the document.
    QTest::addColumn<std::optional<ExportTab>>("tab");
    QTest::addColumn<QString>("reason");

    const QList<std::pair<const char *, std::optional<ExportTab>>> targets{
        {"document", std::nullopt},        {"finalCutPro", ExportTab::finalCutPro},
        {"daVinci", ExportTab::daVinci},   {"premiere", ExportTab::premiere},
        {"avid", ExportTab::avid},         {"subtitles", ExportTab::subtitles},
        {"report", ExportTab::report},     {"webReview", ExportTab::webReview}};
    // Each of the eight targets gets one row per limit, 16 in all. The reasons are the system's
    // English texts for EFBIG and ENOSPC.
    for (const auto &[name, tab] : targets) {
        QTest::addRow("%s, size limit", name) << Limit::fileSize << tab << u"File too large"_qs;
        QTest::addRow("%s, full disk", name) << Limit::fullDisk << tab << u"No space left on device"_qs;
    }
}

void SavingFailuresTest::earlierFileStaysWhole()
{
    QFETCH(Limit, limit);
    QFETCH(std::optional<ExportTab>, tab);
    QFETCH(QString, reason);

    ModelFixture fixture;
    QVERIFY(fixture.isValid());
    auto model = fixture.makeModel();
    openReview(*model);
    model->exports().setMarkerTarget(Model::MarkerTarget::referenceTimeline);
    model->webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::localFile);

    const QString folder = fixture.path(u"out"_qs);
    QVERIFY(QDir().mkpath(folder));
    // Declared after the fixture and the model, so it is destroyed, and the disk unmounted, before
    // either of them.
    std::optional<SmallDisk> disk;
    if (limit == Limit::fullDisk) {
        disk.emplace(folder);
        if (!disk->isMounted())
            QSKIP("A small tmpfs cannot be mounted here (it needs root): the full-disk case is skipped.");
    }

    if (tab) {
        model->exports().setSelectedTab(*tab);
        model->exports().exportCurrentTab();
    } else {
        model->saveDocumentAs();
    }
    // The parent takes the save as far as the open dialog; only the answer, and so the writing, is
    // left to the child.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dialogs.openSaves(), 1, 30000);
    const Model::SaveLocationRequest request = fixture.dialogs.saveRequests.constLast();
    // Built from the name the dialog proposes, so the save meets an existing file at its target.
    const QString path = QDir(folder).filePath(request.proposedName + u'.' + request.suffix);
    const QByteArray earlier = "The earlier file, which must outlive a failed save.\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    }
    // Filled only after the earlier file is written, which needs room of its own.
    if (disk)
        QVERIFY(disk->fill());
    // Taken after filling, so the filler is in both lists. Hidden files are included because a
    // temporary file may have a name with a leading dot.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    const std::optional<Outcome> outcome =
        saveInChild(limit, *model, fixture.workspace, [&] { QVERIFY(fixture.dialogs.answerSave(path)); });
    QVERIFY(outcome);
    QCOMPARE(outcome->error, u"Saving failed: "_qs + reason);
    QVERIFY2(!outcome->status.startsWith(u"Saved"_qs), qPrintable(outcome->status));
    QCOMPARE(outcome->opened, 0);
    // The child's memory is gone but the file system is shared, so the parent can check the result
    // on disk itself.
    QCOMPARE(readFile(path), earlier);
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
}

QTEST_MAIN(SavingFailuresTest)
#include "tst_savingfailures.moc"
