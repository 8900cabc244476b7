/*
 * Follows an export from choosing it to the finished file: the model asks a save dialog for a
 * path, writes the text there, reports the outcome and may pass the file to the desktop. The
 * fixture holds the dialogs and the workspace, which record what the model asks of them and are
 * answered by the test. A test selects a tab, calls exportCurrentTab, turns the recorded request
 * into a path with answerPath and hands it to answerAndWait. Messages, opened files and the disk
 * are checked after that, since saving ends only once the dialog is answered.
 */
#include "../export/xmlcheck.h"
#include "exportsettingstesting.h"
#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/fcpxmlbuilder.h"
#include "export/premierexml.h"
#include "export/srtbuilder.h"
#include "exporttesting.h"
#include "lookuptesting.h"
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "modelfixture.h"
#include "modeltesting.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ExportTesting;
using MarkerTarget = Model::MarkerTarget;

namespace {

// Describes a video without making a file at its URL. Name and path contain a space and square
// brackets, so the writers also meet a name that cannot go into a URL unescaped.
MediaReference video()
{
    MediaReference media;
    media.url = QUrl::fromLocalFile(u"/videos/Cut [v2].mov"_qs);
    media.name = u"Cut [v2]"_qs;
    media.frameRate = FrameRate::defaultRate();
    media.totalFrames = 240;
    media.hasAudio = true;
    media.audioChannels = 1;
    media.audioRate = 44100;
    return media;
}

/// A folder nobody may write into: read-only for a plain user, and for root (who writes
/// through permissions) a system folder that refuses new files.
QString unwritableFolder(const QString &folder)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QFile probe(QDir(folder).filePath(u"probe"_qs));
    // Opening for writing creates the probe, so this tests the real right to add a file. Reading
    // the permission bits back would not do, because root gets past them.
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    probe.close();
    // The folder took the file after all, so the probe is deleted before the system folder is
    // returned in its place.
    probe.remove();
    return u"/sys"_qs;
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so settings, messages
// and recorded requests from one run never reach the next.
class ExportSavingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesTheFileOfTheRequest_data();
    void writesTheFileOfTheRequest();
    void finalCutFileIsValid();
    void secondExportAsksNothing();
    void cancelWritesNothing();
    void failedWriteKeepsTheStatus();
    void handOff_data();
    void handOff();
    void namesFromInsideAFileStayInTheFolder();

private:
    /// The path the dialog answers with for the last request: its name and suffix in the folder.
    [[nodiscard]] QString answerPath(const QString &folder) const;
    /// Answers the open dialog with the path and waits until the model is done with it.
    void answerAndWait(const std::optional<QString> &path);

    // Declared before the model, so that destruction in reverse order also takes the model down
    // first, as cleanup does.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

// If the fixture is not valid, QVERIFY returns before a model is built on it, and QtTest skips the
// test body.
void ExportSavingTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    openReview(*m_model);
}

void ExportSavingTest::cleanup()
{
    // The model goes before the fixture whose dialogs, workspace and gates it calls.
    m_model.reset();
}

// Needs at least one recorded request, as constLast may not be called on an empty list. For a
// subtitle export the name "review - Comments" and the suffix "srt" give "review - Comments.srt"
// in the folder. The path is only put together here: the caller has to create the folder.
QString ExportSavingTest::answerPath(const QString &folder) const
{
    const Model::SaveLocationRequest &request = m_fixture->dialogs.saveRequests.constLast();
    return QDir(folder).filePath(request.proposedName + u'.' + request.suffix);
}

// An empty optional stands for a cancelled dialog. The spy's wait counts only signals that arrive
// after it has started, so this relies on the export ending from the event loop and not within
// answerSave. The last check makes sure that the change seen was the end of an export and not the
// start of one.
void ExportSavingTest::answerAndWait(const std::optional<QString> &path)
{
    QSignalSpy done(&m_model->exports(), &Model::ExportSettings::isExportingChanged);
    QVERIFY(m_fixture->dialogs.answerSave(path));
    QVERIFY(done.wait());
    QVERIFY(!m_model->exports().isExporting());
}

// Each row pairs a tab with a direct call of its builder, so the test compares the saved file with
// what the builder gives for the same settings. The type of each std::function is deduced from its
// lambda, and it must match the column type exactly, so every lambda has to return a QString.
void ExportSavingTest::writesTheFileOfTheRequest_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<bool>("withVideo");
    QTest::addColumn<std::function<QString(const CommentSource &)>>("writer");

    // Each writer with the settings set below, as they stand when Export is chosen.
    QTest::newRow("finalCutPro on a timeline") << ExportTab::finalCutPro << false
                                               << std::function([](const CommentSource &s) {
                                                      return FCPXMLBuilder::build(
                                                          {s}, MarkerType::standard, OutputTarget::referenceTimeline(),
                                                          std::nullopt, u"Day 2"_qs, u"(notes)"_qs,
                                                          IncludeCommenter::no, AddTitles::yes);
                                                  });
    // On the clip no titles are added, while the timeline row expects them because its target is
    // referenceTimelineWithTitle.
    QTest::newRow("finalCutPro on the clip") << ExportTab::finalCutPro << true
                                             << std::function([](const CommentSource &s) {
                                                    return FCPXMLBuilder::build(
                                                        {s}, MarkerType::standard,
                                                        OutputTarget::browserClip(video()), std::nullopt,
                                                        u"Day 2"_qs, u"(notes)"_qs, IncludeCommenter::no, AddTitles::no);
                                                });
    // The start 01:00:00:00 reaches the builders as a frame count: 3600 seconds of 24 frames make
    // 86400.
    QTest::newRow("daVinci") << ExportTab::daVinci << false << std::function([](const CommentSource &s) {
        return EDLBuilder::build(s, IncludeCommenter::no, EDLBuilder::MarkerColor::mint, 86400);
    });
    QTest::newRow("premiere with a video") << ExportTab::premiere << true << std::function([](const CommentSource &s) {
        return premiereXML(s, u"Cut 3"_qs, IncludeCommenter::no, u"01:00:00:00"_qs, 86400, video());
    });
    QTest::newRow("premiere without") << ExportTab::premiere << false << std::function([](const CommentSource &s) {
        return premiereXML(s, u"Cut 3"_qs, IncludeCommenter::no, u"01:00:00:00"_qs, 86400, std::nullopt);
    });
    QTest::newRow("avid") << ExportTab::avid << false << std::function([](const CommentSource &s) {
        return AvidTXTBuilder::build(s, AvidTXTBuilder::MarkerColor::cyan, u"V3"_qs, 86400);
    });
    QTest::newRow("subtitles") << ExportTab::subtitles << false << std::function([](const CommentSource &s) {
        return SRTBuilder::build(s, IncludeCommenter::no, 2.0);
    });
}

// Shows that an export is fixed when it is asked for: the settings and the excluded comment are
// changed while the dialog is open, and the file must still match the text built beforehand.
void ExportSavingTest::writesTheFileOfTheRequest()
{
    QFETCH(ExportTab, tab);
    QFETCH(bool, withVideo);
    QFETCH(std::function<QString(const CommentSource &)>, writer);

    // With a video the marker target is left to the model, so the clip row also checks that
    // loading one leads to the browser clip. Without one the timeline has to be chosen here.
    if (withVideo)
        ModelTesting::setMedia(*m_model, video());
    else
        m_model->exports().setMarkerTarget(MarkerTarget::referenceTimelineWithTitle);
    m_model->exports().setMarkerType(MarkerType::standard);
    // The blanks around the name are deliberate: the writers above expect plain "Day 2", so the
    // model has to trim it.
    m_model->library().setEventName(u"  Day 2\t"_qs);
    m_model->exports().setClipSuffix(u"(notes)"_qs);
    m_model->exports().setIncludeCommenter(false);
    m_model->exports().setDavinciColor(EDLBuilder::MarkerColor::mint);
    m_model->exports().setPremiereSequenceName(u"Cut 3"_qs);
    m_model->exports().setAvidColor(AvidTXTBuilder::MarkerColor::cyan);
    m_model->exports().setAvidTrack(u"V3"_qs);
    m_model->exports().setSubtitleDuration(2);
    startTexts(*m_model, u"01:00:00:00"_qs);

    // "Logo flash" is alone on its frame: leaving it out leaves no marker there.
    const ReviewComment left = m_model->source()->comments.at(3);
    // Guards the index used above: if the sample review changes its order, the test stops here and
    // does not exclude some other comment.
    QCOMPARE(left.text, u"Logo flash"_qs);
    m_model->editing().excludeFromExport({left});
    // Built before exporting and while the comment is still excluded. Taken any later, it would
    // pick up the changes made below and prove nothing.
    const QByteArray expected = writer(m_model->editing().exportSource(*m_model->source())).toUtf8();
    QVERIFY(!expected.contains("Logo flash"));

    m_model->exports().setSelectedTab(tab);
    m_model->exports().exportCurrentTab();
    QCOMPARE(m_fixture->dialogs.openSaves(), 1);
    // Changed while the dialog is up: the file stays what was asked for.
    m_model->exports().setClipSuffix(u"changed"_qs);
    m_model->exports().setMarkerType(MarkerType::chapter);
    m_model->exports().setIncludeCommenter(true);
    // If the comments were read again when saving, "Logo flash" would be back in the file and the
    // comparison at the end would fail.
    m_model->editing().includeInExport({left});

    const QString path = answerPath(m_fixture->path(u"out"_qs));
    QVERIFY(QDir().mkpath(m_fixture->path(u"out"_qs)));
    answerAndWait(path);
    QCOMPARE(m_model->messages().errorMessage(), std::nullopt);
    // Compares bytes, so the encoding and line ends count as well as the text.
    QCOMPARE(readFile(path), expected);
}

// Validates both kinds of Final Cut Pro file, on a timeline and on a clip, against the DTD with
// xmllint, and is skipped where the DTD is not installed.
void ExportSavingTest::finalCutFileIsValid()
{
    const QString dtd = validatorPath(u"fcpxml-1.10.dtd"_qs);
    if (dtd.isEmpty())
        QSKIP("The FCPXML 1.10 DTD is not beside the checkout (../shared/validators/fcpxml-1.10.dtd).");

    // The timeline comes first because it is exported without a video; the media set for the clip
    // stays loaded in the model.
    for (const bool onClip : {false, true}) {
        if (onClip) {
            ModelTesting::setMedia(*m_model, video());
            m_model->exports().setMarkerTarget(MarkerTarget::browserClip);
        } else {
            m_model->exports().setMarkerTarget(MarkerTarget::referenceTimelineWithTitle);
        }
        // The ampersand has to be escaped wherever this path is written into XML, or the document
        // is not even well-formed.
        LookupTesting::setLibraryLocation(*m_model, m_fixture->path(u"Show & Tell.fcpbundle"_qs));
        m_model->exports().setSelectedTab(ExportTab::finalCutPro);
        m_model->exports().exportCurrentTab();
        // Separate folders keep the two exports apart, as their proposed names may be equal.
        const QString path = answerPath(m_fixture->path(onClip ? u"clip"_qs : u"timeline"_qs));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        answerAndWait(path);

        QProcess xmllint;
        // The local DTD is named outright and the network is shut off, so the result does not
        // depend on what the document refers to.
        xmllint.start(u"xmllint"_qs, {u"--noout"_qs, u"--nonet"_qs, u"--dtdvalid"_qs, dtd, path});
        // Also fails when xmllint could not be started, for instance because it is not installed.
        QVERIFY(xmllint.waitForFinished(30000));
        // An exit code means something only after a normal exit, so both are checked; on failure
        // xmllint's own complaints become the message.
        QVERIFY2(xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0,
                 xmllint.readAllStandardError().constData());
    }
}

// While one dialog is open, further exports are dropped silently, whether they come through the
// tab or as a ready export passed straight to the panel.
void ExportSavingTest::secondExportAsksNothing()
{
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    QSignalSpy exporting(&m_model->exports(), &Model::ExportSettings::isExportingChanged);
    m_model->exports().exportCurrentTab();
    m_model->exports().exportCurrentTab();
    ExportSettingsTesting::presentExportPanel(*m_model, *m_model->exports().makeExport(ExportTab::subtitles));
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 1);
    // One signal is the change to exporting; a second would mean that a dropped request had
    // touched the state.
    QCOMPARE(exporting.size(), 1);
    QCOMPARE(m_fixture->dialogs.alerts.size(), 0);

    // Once the dialog is answered, Export asks again.
    answerAndWait(std::nullopt);
    m_model->exports().exportCurrentTab();
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 2);
}

// Cancelling is no error, but it does not keep the old status either: "Earlier news" is gone
// afterwards, whereas a failed write leaves it in place.
void ExportSavingTest::cancelWritesNothing()
{
    MessageTesting::setStatusMessage(*m_model, u"Earlier news"_qs);
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    m_model->exports().exportCurrentTab();
    QVERIFY(m_model->exports().isExporting());
    answerAndWait(std::nullopt);
    QCOMPARE(m_model->messages().statusMessage(), std::nullopt);
    QCOMPARE(m_model->messages().errorMessage(), std::nullopt);
    QCOMPARE(QDir(m_fixture->path({})).entryList({u"*.srt"_qs}, QDir::Files), QStringList());
    QVERIFY(m_fixture->workspace.opened.isEmpty());
}

// Uses the Final Cut Pro tab because its files are handed to the desktop when saved, so the empty
// list of opened files shows that a failure stops that step.
void ExportSavingTest::failedWriteKeepsTheStatus()
{
    MessageTesting::setStatusMessage(*m_model, u"Earlier news"_qs);
    m_model->exports().setMarkerTarget(MarkerTarget::referenceTimeline);
    m_model->exports().setSelectedTab(ExportTab::finalCutPro);
    m_model->exports().exportCurrentTab();
    const QString path = answerPath(unwritableFolder(m_fixture->path(u"locked"_qs)));
    answerAndWait(path);

    // Must come first, since the lines below dereference the optional.
    QVERIFY(m_model->messages().errorMessage());
    QVERIFY2(m_model->messages().errorMessage()->startsWith(u"Saving failed: "), qPrintable(*m_model->messages().errorMessage()));
    // Some reason has to follow the prefix. Its wording is left open because it can differ between
    // systems.
    QVERIFY(m_model->messages().errorMessage()->size() > u"Saving failed: "_qs.size());
    QCOMPARE(m_model->messages().statusMessage(), u"Earlier news"_qs);
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_fixture->workspace.opened.isEmpty());
}

// "accepts" is the desktop's answer and "opens" is whether it is asked at all. A refused Final Cut
// Pro file therefore still has "opens" set, and subtitles give the same status for either answer.
void ExportSavingTest::handOff_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("opens");
    QTest::newRow("finalCutPro, opened") << ExportTab::finalCutPro << true
                                         << u"Saved as review - Comment Markers.fcpxml and opened with the default "
                                            "application."_qs
                                         << true;
    QTest::newRow("finalCutPro, refused")
        << ExportTab::finalCutPro << false
        << u"Saved as review - Comment Markers.fcpxml, but no application opened it."_qs << true;
    QTest::newRow("subtitles, desktop would open") << ExportTab::subtitles << true
                                                   << u"Saved as review - Comments.srt."_qs << false;
    QTest::newRow("subtitles, desktop would refuse") << ExportTab::subtitles << false
                                                     << u"Saved as review - Comments.srt."_qs << false;
}

// The literal file names in the status texts also pin the names the dialog proposes, because the
// path is built from the request.
void ExportSavingTest::handOff()
{
    QFETCH(ExportTab, tab);
    QFETCH(bool, accepts);
    QFETCH(QString, status);
    QFETCH(bool, opens);

    m_fixture->workspace.accepts = accepts;
    m_model->exports().setMarkerTarget(MarkerTarget::referenceTimeline);
    m_model->exports().setSelectedTab(tab);
    m_model->exports().exportCurrentTab();
    const QString path = answerPath(m_fixture->path({}));
    answerAndWait(path);
    QCOMPARE(m_model->messages().statusMessage(), status);
    // The whole list is compared, so the file must be handed over exactly once, and under the path
    // the dialog gave.
    QCOMPARE(m_fixture->workspace.opened, opens ? QStringList{path} : QStringList());
    QVERIFY(QFile::exists(path));
}

// The proposed name comes from the opened review, so it must be a bare file name: with a separator
// in it, joining it to the chosen folder would lead elsewhere.
void ExportSavingTest::namesFromInsideAFileStayInTheFolder()
{
    openEscapingReview(*m_model, m_fixture->path(u"asset.fiojson"_qs));

    const QString folder = m_fixture->path(u"chosen"_qs);
    QVERIFY(QDir().mkpath(folder));
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    m_model->exports().exportCurrentTab();
    const QString proposed = m_fixture->dialogs.saveRequests.constLast().proposedName;
    QVERIFY2(!proposed.contains(u'/') && !proposed.contains(u':'), qPrintable(proposed));
    const QString path = answerPath(folder);
    answerAndWait(path);
    // A directory part in the name would make this path differ from the folder; the next check
    // then shows that the one expected file is all that was written there.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

QTEST_MAIN(ExportSavingTest)
#include "tst_exportsaving.moc"
