// The stills of the PDF report: rendered through the media layer, one per distinct frame,
// with the progress following them.

#include "mediatesting.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/reportjob.h"
#include "modelfixture.h"
#include "testvideo.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace MediaTesting;

namespace {

// The review files and the video share this rate, so a frame number means the same picture in
// both.
const FrameRate fps25 = FrameRate::fromDetectedFPS(25);

/// The images drawn in the PDF, as pdfimages lists them.
int pdfImageCount(const QByteArray &pdf, const QString &folder)
{
    const QString path = folder + u"/count.pdf"_qs;
    QFile file(path);
    // pdfimages reads from a file, so the bytes are written out first. A short write counts as a
    // failure and gives −1, which matches no expected count.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return -1;
    file.close();
    QProcess process;
    // A PDF without images still lists the two header lines, 2 − 2 = 0. A tool that cannot be
    // started gives empty text, which splits into one piece, and 1 − 2 = −1 fails the comparison.
    process.start(u"pdfimages"_qs, {u"-list"_qs, path});
    process.waitForFinished();
    // Two header lines, then one line per image.
    return int(QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(u'\n').size()) - 2;
}

} // namespace

class ReportStillsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void progressFollowsTheStills_data();
    void progressFollowsTheStills();

private:
    TestVideo::Folder m_videos;
};

// Runs once before all rows, as encoding the video is slow and the rows only read it.
void ReportStillsTest::initTestCase()
{
    QVERIFY(m_videos.isValid());
    using TestVideo::VideoOptions;
    // The result is an error text, empty on success, so a failure prints its reason. Forty frames
    // are enough for the highest frame used below, 20.
    QCOMPARE(m_videos.makeVideos({{u"Bars.mp4"_qs, VideoOptions().withRate(u"25"_qs).withFrames(40).withTone(
                                                       TestVideo::Tone::none)}}),
             QString());
    QVERIFY(writeExport(m_videos.path(u"Three.csv"_qs), {5, 10, 20}, fps25));
    // Two comments on frame 10 make three comments but only two distinct frames.
    QVERIFY(writeExport(m_videos.path(u"Shared.csv"_qs), {5, 10, 10}, fps25));
}

void ReportStillsTest::progressFollowsTheStills_data()
{
    QTest::addColumn<QString>("review");
    QTest::addColumn<bool>("withVideo");
    QTest::addColumn<bool>("stillsOn");
    QTest::addColumn<QList<double>>("progress");
    /// Images drawn in the PDF, one beside each comment with a still.
    QTest::addColumn<int>("images");

    // The progress moves by one share for each distinct frame: three frames give 1/3, 2/3 and 1.
    QTest::newRow("three frames") << u"Three.csv"_qs << true << true << QList<double>{1.0 / 3, 2.0 / 3, 1.0} << 3;
    // One still for the shared frame, drawn beside both of its comments.
    QTest::newRow("two comments on a frame") << u"Shared.csv"_qs << true << true << QList<double>{0.5, 1.0} << 3;
    // Without stills to render the progress makes a single step to 1. The next row gets there for
    // want of a video, with the stills left on.
    QTest::newRow("stills off") << u"Three.csv"_qs << true << false << QList<double>{1.0} << 0;
    QTest::newRow("no video") << u"Three.csv"_qs << false << true << QList<double>{1.0} << 0;
}

void ReportStillsTest::progressFollowsTheStills()
{
    QFETCH(QString, review);
    QFETCH(bool, withVideo);
    QFETCH(bool, stillsOn);
    QFETCH(QList<double>, progress);
    QFETCH(int, images);

    ModelFixture fixture;
    auto model = fixture.makeModel();
    // Set before the review is opened, so that its timecodes are read at 25 from the start.
    model->imports().setFrameRate(fps25);
    model->report().setReportIncludesStills(stillsOn);
    model->open({m_videos.path(review)});
    if (withVideo) {
        model->open({m_videos.path(u"Bars.mp4"_qs)});
        // The video loads in the background. Selecting the tab before it is there would draw the
        // report without stills.
        QVERIFY(waitForLoad(*model));
        QVERIFY(model->media());
    }
    QList<double> seen;
    // Connected after all settings and before the tab is selected, so the list holds the steps of
    // this one report only.
    connect(&model->report(), &Model::ReportJob::reportProgressChanged, model.get(),
            [&] { seen.append(model->report().reportProgress()); });
    model->exports().setSelectedTab(Model::ExportTab::report);
    QVERIFY(QTest::qWaitFor([&] { return !model->report().isPreviewingReport(); }, 30000));
    QVERIFY(model->report().reportArtifact());
    // The lengths are compared first; otherwise the loop could read past the end of the expected
    // list.
    QCOMPARE(seen.size(), progress.size());
    for (qsizetype i = 0; i < seen.size(); ++i)
        QVERIFY2(qFuzzyCompare(seen.at(i), progress.at(i)), qPrintable(QString::number(seen.at(i))));
    QCOMPARE(pdfImageCount(model->report().reportArtifact()->data, fixture.path(QString())), images);
    // The list of seen values was declared after the model and would be destroyed before it, while
    // the connected lambda still refers to it. Ending the model here takes the connection away
    // first.
    model.reset();
}

QTEST_MAIN(ReportStillsTest)
#include "tst_reportstills.moc"
