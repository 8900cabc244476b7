// Opening files from outside: what is not a regular file, and what no reader takes, is refused
// before a byte is read and leaves the open review as it was; many files handed over at once
// open one after another, with one question before unsaved work goes.

#include "../media/specialfiles.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "webreviewtesting.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace WebReviewTesting;

namespace {

enum class Special { fifo, deviceZero, folder, socket, sparse };

/// Makes the special file under the name (in the folder) and returns the path to open.
QString makeSpecial(const QString &folder, Special kind, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    switch (kind) {
    case Special::fifo:
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    case Special::deviceZero:
        // The device itself when the name is its own, else a link to it carrying the name.
        return name == u"zero"_qs ? u"/dev/zero"_qs : QFile::link(u"/dev/zero"_qs, path) ? path : QString();
    case Special::folder:
        // Dropped folders arrive with a trailing slash.
        return QDir().mkdir(path) ? path + u'/' : QString();
    case Special::socket:
        return SpecialFiles::makeSocket(path) ? path : QString();
    case Special::sparse: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(3LL << 30) ? path : QString();
    }
    }
    return {};
}

} // namespace

class OpeningFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedBeforeReading_data();
    void refusedBeforeReading();
    void manyFilesOpenInOrder();
    void oneQuestionPerHandOff();

private:
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void OpeningFilesTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    openProject(*m_fixture, *m_model);
}

void OpeningFilesTest::cleanup()
{
    m_model.reset();
    m_fixture.reset();
}

void OpeningFilesTest::refusedBeforeReading_data()
{
    QTest::addColumn<Special>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");

    const QString notRegular = u"not a regular file"_qs;
    // Each open path: comment exports, documents and replies.
    for (const QString &extension : {u"csv"_qs, u"vellumar"_qs, u"vellumarreview"_qs}) {
        const QString verb = extension == u"vellumar"_qs ? u"Can't open "_qs : u"Can't read "_qs;
        for (const auto &[kind, stem] :
             {std::pair{Special::fifo, u"fifo"_qs}, std::pair{Special::deviceZero, u"zero"_qs},
              std::pair{Special::folder, u"folder"_qs}, std::pair{Special::socket, u"socket"_qs}}) {
            const QString name = stem + u'.' + extension;
            QTest::addRow("%s", qPrintable(name)) << kind << name << verb + name + u": "_qs + notRegular;
        }
    }
    QTest::newRow("the device under its own name") << Special::deviceZero << u"zero"_qs
                                                   << u"Can't read zero: not a regular file"_qs;
    // A name no reader takes: refused by its extension, not after reading 3 GB.
    QTest::newRow("3 GB sparse file of a camera format")
        << Special::sparse << u"A001_C002.braw"_qs
        << u"Unsupported format (.braw). Drop a .csv, .txt, .xml, .fiojson or .edl comment export."_qs;
}

void OpeningFilesTest::refusedBeforeReading()
{
    QFETCH(Special, kind);
    QFETCH(QString, name);
    QFETCH(QString, error);

    const QString path = makeSpecial(m_fixture->path({}), kind, name);
    if (path.isEmpty())
        QSKIP(qPrintable(u"This machine cannot make "_qs + name));
    const std::optional<CommentSource> before = m_model->source();
    const std::optional<QString> fileName = m_model->fileName();

    // A FIFO would block this call for good, /dev/zero exhaust the memory.
    m_model->open({path});
    QCOMPARE(m_model->messages().errorMessage(), error);
    QCOMPARE(m_model->source(), before);
    QCOMPARE(m_model->fileName(), fileName);
    QCOMPARE(m_model->origin(), Model::Origin::commentExport);
    QVERIFY(m_fixture->dialogs.alerts.isEmpty());
}

void OpeningFilesTest::manyFilesOpenInOrder()
{
    // A hand-off of 20,000 files, none of which can be read but the last: each is looked at in
    // turn, and the last one opens.
    const QString last = writeFile(*m_fixture, u"Last.csv"_qs, "Timecode,Comment\n00:00:00:05,Last one\n");
    QStringList paths;
    for (int i = 0; i < 20'000; ++i)
        paths.append(m_fixture->path(u"gone %1.csv"_qs.arg(i)));
    paths.append(last);
    m_model->open(paths);
    // One file a turn of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(m_model->fileName(), u"Last.csv"_qs, 120'000);
    QCOMPARE(m_model->source()->comments.size(), 1);
    QCOMPARE(m_model->messages().errorMessage(), std::nullopt);
}

void OpeningFilesTest::oneQuestionPerHandOff()
{
    // Unsaved work, then a hand-off that replaces the review, brings new unsaved work (a reply)
    // and replaces the review again: one question, whose answer serves the whole hand-off.
    const QString replyPath = writeReply(*m_fixture, reply(1, {{20, u"Zoe"_qs}}));
    m_model->webReview().mergeWebReviewReply(reply(1, {{30, u"Ike"_qs}}));
    QVERIFY(m_model->hasUnsavedChanges());
    const QString first = writeFile(*m_fixture, projectName, "Timecode,Comment,Author\n00:00:00:10,Warm the sky,Ana\n");
    const QString second = writeFile(*m_fixture, u"Second.csv"_qs, "Timecode,Comment\n00:00:00:05,Second\n");

    m_model->open({first, replyPath, second});
    QCOMPARE(m_fixture->dialogs.alerts.size(), 1);
    QCOMPARE(m_model->fileName(), projectName);
    QVERIFY(m_fixture->dialogs.answerAlert(1)); // Don't Save
    QTRY_COMPARE(m_model->fileName(), u"Second.csv"_qs);
    QCOMPARE(m_fixture->dialogs.alerts.size(), 1);

    // The next hand-off asks again.
    m_model->webReview().mergeWebReviewReply(reply(2, {{40, u"Zoe"_qs}}));
    QVERIFY(m_model->hasUnsavedChanges());
    m_model->open({first});
    QCOMPARE(m_fixture->dialogs.alerts.size(), 2);
}

QTEST_MAIN(OpeningFilesTest)
#include "tst_openingfiles.moc"
