// Report previews and shared copies: private to the user (folders 0700, files 0600), apart for
// each user over one temporary root, gone when their review closes, when the run ends, and, for
// a run that ended without cleaning up, when the next one starts.

#include "exporttesting.h"
#include "model/exportsettings.h"
#include "model/reportjob.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "webreviewtesting.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

using ExportTab = ConverterModel::ExportTab;

namespace {

/// The two users the model runs as; neither is root, so their folders' modes count.
constexpr uid_t firstUser = 65534;
constexpr uid_t secondUser = 65533;

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

/// Every file below the folder (links not followed).
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

/// Shares the subtitles and lets the report preview be drawn: the shared file and the preview,
/// or none.
std::optional<std::pair<QString, QString>> makeReviewFiles(ConverterModel &model)
{
    model.exports().setSelectedTab(ExportTab::subtitles);
    model.requests().shareCurrentTab();
    if (!QTest::qWaitFor([&] { return model.requests().fileToShare().has_value(); }, 20000))
        return std::nullopt;
    const QString shared = *model.requests().fileToShare();
    model.requests().setFileToShare(std::nullopt);
    model.exports().setSelectedTab(ExportTab::report);
    if (!QTest::qWaitFor([&] { return model.report().reportPreviewFileURL().has_value(); }, 20000))
        return std::nullopt;
    return std::pair{shared, *model.report().reportPreviewFileURL()};
}

} // namespace

class TemporaryFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void privateAndGoneWithTheReview();
    void leftoversOfAGoneRunGoAtStart();
    void twoUsersOverOneRoot();
    /// One user's side of twoUsersOverOneRoot, run as that user in a process of its own.
    void userSession();
};

void TemporaryFilesTest::privateAndGoneWithTheReview()
{
    ModelFixture fixture;
    auto model = fixture.makeModel();
    WebReviewTesting::openProject(fixture, *model);
    const auto files = makeReviewFiles(*model);
    QVERIFY(files);
    const auto [shared, preview] = *files;
    const QString user = fixture.path(u"vellumar"_qs);
    QVERIFY2(shared.startsWith(user + u'/') && preview.startsWith(user + u'/'), qPrintable(shared + u' ' + preview));
    for (const QString &file : {shared, preview}) {
        QCOMPARE(modeOf(file), mode_t(0600));
        // Every folder from the user's own down to the file's.
        for (QString folder = QFileInfo(file).path(); folder.startsWith(user); folder = QFileInfo(folder).path())
            QCOMPARE(modeOf(folder), mode_t(0700));
    }

    const auto reviewFiles = [&user] {
        QStringList made = filesBelow(user);
        made.removeIf([](const QString &file) { return file.endsWith(u"/.lock"_qs); });
        made.sort();
        return made;
    };
    QCOMPARE(reviewFiles(), (QStringList{preview, shared}));

    // Another export opened: the closed review's files go.
    const QString other = WebReviewTesting::writeFile(fixture, u"Other.csv"_qs, "Timecode,Comment\n00:00:00:05,x\n");
    model->open({other});
    QCOMPARE(model->fileName(), u"Other.csv"_qs);
    QCOMPARE(reviewFiles(), QStringList());

    // The document closed.
    const auto again = makeReviewFiles(*model);
    QVERIFY(again);
    QCOMPARE(reviewFiles(), (QStringList{again->second, again->first}));
    model->resetDocument();
    QCOMPARE(reviewFiles(), QStringList());

    // The run ended: its folder goes, lock and all.
    WebReviewTesting::openProject(fixture, *model);
    QVERIFY(makeReviewFiles(*model));
    model.reset();
    QCOMPARE(QDir(user).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TemporaryFilesTest::leftoversOfAGoneRunGoAtStart()
{
    ModelFixture fixture;
    const QDir user(fixture.path(u"vellumar"_qs));
    // A run that crashed (no one holds its lock) and one still running (its lock held), in
    // folders as the application makes them (0700).
    for (const QString &run : {u"crashed"_qs, u"running"_qs}) {
        QVERIFY(user.mkpath(run + u"/Shared/one"_qs));
        for (const QString &folder : QStringList{QString(), run, run + u"/Shared"_qs, run + u"/Shared/one"_qs})
            QVERIFY(::chmod(QFile::encodeName(user.filePath(folder)).constData(), 0700) == 0);
        QFile file(user.filePath(run + u"/Shared/one/Cut.srt"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFile(user.filePath(u"crashed/.lock"_qs)).open(QIODevice::WriteOnly);
    const int held = ::open(QFile::encodeName(user.filePath(u"running/.lock"_qs)).constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    auto model = fixture.makeModel();
    QCOMPARE(user.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"running"_qs});
    QVERIFY(QFile::exists(user.filePath(u"running/Shared/one/Cut.srt"_qs)));
    ::close(held);
}

void TemporaryFilesTest::twoUsersOverOneRoot()
{
    if (::geteuid() != 0)
        QSKIP("Changing the user needs root: the two-user run is skipped.");
    // A shared root as /tmp is: everybody may add names, nobody remove another's.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 01777) == 0);

    struct Session {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QStringList files;
    };
    const auto start = [&root](uid_t uid) {
        Session session;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"VELLUMAR_SHARED_TEMPORARY_ROOT"_qs, root.path());
        // A user the system does not know has no home: the settings stay in the test's folder.
        environment.insert(u"HOME"_qs, u"/nonexistent"_qs);
        session.process->setProcessEnvironment(environment);
        session.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        session.process->setChildProcessModifier([uid] {
            if (::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(3);
        });
        session.process->start(QCoreApplication::applicationFilePath(), {u"userSession"_qs});
        return session;
    };
    // The session's next line that starts with the head, past the test log's own lines.
    const auto readLine = [](Session &session, const QByteArray &head) {
        for (;;) {
            while (!session.process->canReadLine()) {
                if (!session.process->waitForReadyRead(60000))
                    return QByteArray("no answer");
            }
            const QByteArray line = session.process->readLine().trimmed();
            if (line.startsWith(head))
                return line.mid(head.size());
            if (line.startsWith("FAIL") || line.startsWith("SKIP"))
                return line;
        }
    };

    Session sessions[2] = {start(firstUser), start(secondUser)};
    for (Session &session : sessions) {
        const QByteArray files = readLine(session, "FILES ");
        session.files = QString::fromUtf8(files).split(u'\t');
        QVERIFY2(session.files.size() == 2, files.constData());
        for (const QString &file : session.files)
            QCOMPARE(modeOf(file), mode_t(0600));
    }
    QVERIFY(QFileInfo(sessions[0].files.first()).path() != QFileInfo(sessions[1].files.first()).path());
    // Each tries to read the other's files while both are there.
    for (int i = 0; i < 2; ++i) {
        sessions[i].process->write(sessions[1 - i].files.join(u'\t').toUtf8() + '\n');
        QCOMPARE(readLine(sessions[i], "CHECKED"), QByteArray());
    }
    for (Session &session : sessions) {
        session.process->write("close\n");
        QVERIFY(session.process->waitForFinished(60000));
        QCOMPARE(session.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(session.process->exitCode(), 0);
    }
    QCOMPARE(filesBelow(root.path()), QStringList());
}

void TemporaryFilesTest::userSession()
{
    const QString root = qEnvironmentVariable("VELLUMAR_SHARED_TEMPORARY_ROOT");
    if (root.isEmpty())
        QSKIP("One user's side of twoUsersOverOneRoot; it runs only from there.");
    ModelFixture fixture;
    QVERIFY(fixture.isValid());
    Model::ModelInputs inputs = fixture.inputs();
    inputs.temporaryRoot = root;
    auto model = std::make_unique<ConverterModel>(std::move(inputs), fixture.seams());
    WebReviewTesting::openProject(fixture, *model);
    const auto files = makeReviewFiles(*model);
    QVERIFY(files);
    std::cout << "FILES " << qPrintable(files->first) << '\t' << qPrintable(files->second) << std::endl;

    std::string others;
    QVERIFY(std::getline(std::cin, others));
    for (const QString &other : QString::fromStdString(others).split(u'\t')) {
        QFile file(other);
        QVERIFY2(!file.open(QIODevice::ReadOnly), qPrintable(u"read another user's "_qs + other));
        QVERIFY(!QFileInfo(QFileInfo(other).path()).isReadable());
    }
    std::cout << "CHECKED" << std::endl;

    std::string close;
    QVERIFY(std::getline(std::cin, close));
    model->resetDocument();
    QVERIFY(!QFile::exists(files->first));
    QVERIFY(!QFile::exists(files->second));
    model.reset();
}

QTEST_MAIN(TemporaryFilesTest)
#include "tst_temporaryfiles.moc"
