/*
 * Loads small generated videos into a ConverterModel and checks the model before, during and after
 * each load. A request first passes the replace question, then runs as a background job that
 * probes the file, and only a successful probe changes media, player and comment set. An open
 * export is read again at the video's frame rate, while a video on its own becomes an empty set.
 * Files come from one folder made for the whole run, but fixture and model are new for each test.
 * Gates hold load jobs so that a newer load or a reset can overtake them.
 */
#include "export/pdfreportlayout.h"
#include "importsettingstesting.h"
#include "importtesting.h"
#include "mediatesting.h"
#include "model/commentediting.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "testvideo.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace MediaTesting;
using Model::JobKind;
using Model::MediaRequester;
using Model::ReplaceQuestion;

namespace {

// The numbers belong to review.csv read at 24 fps: the last comment is at frame 120 and two
// seconds add 48, which makes 168. Another fixture or default rate needs another text.
const QString guessedLength = u"The file doesn't carry the video's duration: the generated timeline runs 168 frames "
                              u"(last comment + 2s). Give the exact duration for a precise result."_qs;

// The open set as "index frame" pairs, in its order.
QStringList placed(const ConverterModel &model)
{
    // The set must be open, as source() is dereferenced unchecked. Comments are listed by frame
    // while their index stays their own, which is why "1 24" can come before "0 48".
    QStringList lines;
    for (const ReviewComment &c : model.source()->comments)
        lines.append(u"%1 %2"_qs.arg(c.index).arg(c.frame));
    return lines;
}

} // namespace

// How a video file becomes the model's video and player: the replace question, the load job
// with its supersession and cancellation, failures that change nothing but the error text.
class MediaLoadingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void openingAVideoReReadsTheExport();
    void theSetTakesTheVideosPictureSize();
    void aRowOnlyTheVideosRateReadsShiftsNothing();
    void mediaPickerLoadsTheFirstVideo();
    void bareVideoBecomesAnEmptySet();
    void replaceQuestionForADifferentVideo();
    void sameFileAgainReplacesThePlayer();
    void noQuestion_data();
    void noQuestion();
    void newerLoadSupersedes();
    void resetCancelsTheLoad();
    void failedProbeChangesNothingElse_data();
    void failedProbeChangesNothingElse();

private:
    // Only builds the path, so it can also name a file that was never made, as the "missing" rows
    // do with gone.mov.
    [[nodiscard]] QString video(const QString &name) const { return m_videos.path(name); }
    /// The CSV fixture with Cut.mov loaded over it.
    void openExportWithVideo();

    TestVideo::Folder m_videos;
    std::unique_ptr<ModelFixture> m_fixture;
    // Declared after the fixture, so at the end of the run too the model is destroyed before the
    // fixture it depends on.
    std::unique_ptr<ConverterModel> m_model;
};

void MediaLoadingTest::initTestCase()
{
    QVERIFY(m_videos.isValid());
    using TestVideo::VideoOptions;
    // The three differ in whatever a test needs to tell apart: 25 or 30 fps for reading timecodes,
    // 250 or 180 frames for length, and an upright 720 by 1280 picture. An empty string means that
    // all were made.
    QCOMPARE(m_videos.makeVideos({
                 {u"Cut.mov"_qs, VideoOptions().withRate(u"25"_qs).withFrames(250).withSize({160, 90})},
                 {u"Other.mp4"_qs, VideoOptions().withRate(u"30"_qs).withFrames(180).withSize({192, 108}).withTone(
                                       TestVideo::Tone::none)},
                 {u"Phone.mov"_qs, VideoOptions().withFrames(10).withSize({720, 1280}).withTone(TestVideo::Tone::none)},
             }),
             QString());
    // Two files that cannot be loaded for different reasons: this one is readable but has no
    // picture, and notes.mov is plain text under a video's name.
    QCOMPARE(TestVideo::makeAudio(video(u"tone.m4a"_qs), 1.0), QString());
    QFile text(video(u"notes.mov"_qs));
    QVERIFY(text.open(QIODevice::WriteOnly));
    QVERIFY(text.write("These are notes, not a movie.\n") > 0);
}

void MediaLoadingTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

// No video is loaded when Cut.mov is opened, so there is no replace question and the load starts
// at once.
void MediaLoadingTest::openExportWithVideo()
{
    m_model->open({ImportTesting::fixture(u"review.csv"_qs)});
    m_model->open({video(u"Cut.mov"_qs)});
    QVERIFY(waitForLoad(*m_model));
    QCOMPARE(m_model->media()->name, u"Cut"_qs);
}

void MediaLoadingTest::theSetTakesTheVideosPictureSize()
{
    // The reader knows no picture size and says 1920 x 1080; the upright phone video is the truth,
    // for the report's header and the hover still's shape alike.
    m_model->open({ImportTesting::fixture(u"review.csv"_qs)});
    QCOMPARE(m_model->source()->width, 1920);
    QVERIFY(load(*m_model, video(u"Phone.mov"_qs)));
    QCOMPARE(m_model->source()->width, 720);
    QCOMPARE(m_model->source()->height, 1280);
    // The header is built from the set, not from the video, so it shows the new size only if
    // loading wrote that size into the set.
    const PDFReportBuilder::HeaderBlock header = PDFReportBuilder::headerBlock(*m_model->source(), {});
    QVERIFY2(header.meta.text.contains(u"720\u00d71280"_qs), qPrintable(header.meta.text));
}

// Reading the export again can add a row in the middle. Edits made before must stay with their
// comments and not with their places in the list.
void MediaLoadingTest::aRowOnlyTheVideosRateReadsShiftsNothing()
{
    // Read at 24 fps first, where the second row's :26 is no timecode; the 30 fps video reads it.
    const QString path = m_fixture->path(u"review.csv"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // At 24 fps the frame part ends at 23, so the row with :26 is left out and three comments
    // remain. At 30 fps it is valid, and Second appears between First and Third.
    file.write("Timecode,Comment\n00:00:00:00,First\n00:00:01:26,Second\n00:00:02:00,Third\n00:00:03:00,Fourth\n");
    file.close();
    m_model->open({path});
    const auto shown = [this] {
        QStringList texts;
        for (const ReviewComment &c : m_model->source()->comments)
            texts.append(c.text + (c.completed ? u"[done]"_qs : QString()));
        return texts;
    };
    QCOMPARE(shown(), (QStringList{u"First"_qs, u"Third"_qs, u"Fourth"_qs}));
    // Deleting entry 1 removes Third, so entry 1 is Fourth from here on; it is marked completed
    // and selected, and First is excluded. After the second reading Fourth is entry 2, and a mark
    // kept by position would have landed on Second.
    m_model->editing().deleteComment(m_model->source()->comments[1]);
    m_model->editing().toggleCompleted(m_model->source()->comments[1]);
    m_model->editing().setIncluded(false, m_model->source()->comments[0]);
    m_model->editing().setSelectedCommentID(m_model->source()->comments[1].id);

    QVERIFY(load(*m_model, video(u"Other.mp4"_qs)));
    QCOMPARE(m_model->source()->frameRate.label(), u"30"_qs);
    QCOMPARE(shown(), (QStringList{u"First"_qs, u"Second"_qs, u"Fourth[done]"_qs}));
    QCOMPARE(m_model->editing().selectedComment()->text, u"Fourth"_qs);
    QCOMPARE(m_model->editing().excluded(), Model::CommentIndexes{m_model->source()->comments[0].index});
}

// The timecodes are read anew at the video's rate, not scaled in time. Comment 2 is at 4 seconds
// and 12 frames: 4 x 24 + 12 = 108 before and 4 x 25 + 12 = 112 after.
void MediaLoadingTest::openingAVideoReReadsTheExport()
{
    ConverterModel &model = *m_model;
    model.open({ImportTesting::fixture(u"review.csv"_qs)});
    QCOMPARE(model.messages().visibleWarnings(), QStringList{guessedLength});
    QVERIFY(model.imports().needsImportSettings());
    // Read at the default 24 fps first.
    QCOMPARE(placed(model), (QStringList{u"1 24"_qs, u"0 48"_qs, u"3 72"_qs, u"2 108"_qs, u"4 120"_qs}));

    QSignalSpy loading(&model, &ConverterModel::isLoadingMediaChanged);
    model.open({video(u"Cut.mov"_qs)});
    QVERIFY(model.isLoadingMedia());
    QVERIFY(waitForLoad(model));
    // One change when the flag goes up and one when it comes down; more would mean that it
    // flickered during the load.
    QCOMPARE(loading.size(), 2);

    QCOMPARE(model.media()->name, u"Cut"_qs);
    QCOMPARE(model.media()->totalFrames, qint64(250));
    QCOMPARE(model.mediaRequester(), MediaRequester::user);
    QVERIFY(model.hasVideo());
    QVERIFY(model.playerController());
    QCOMPARE(model.playerController()->totalFrames(), qint64(250));
    QCOMPARE(model.origin(), Model::Origin::commentExport);
    QVERIFY(!model.library().locatedEvent());
    QCOMPARE(placed(model), (QStringList{u"1 25"_qs, u"0 50"_qs, u"3 75"_qs, u"2 112"_qs, u"4 125"_qs}));
    QCOMPARE(model.source()->totalFrames, qint64(250));
    // The video supplies the real length and rate, so the warning about the guessed length goes
    // away and the import settings are no longer asked for.
    QCOMPARE(model.messages().visibleWarnings(), QStringList());
    QVERIFY(!model.imports().needsImportSettings());
    QVERIFY(!model.messages().errorMessage());
}

// Of several picked files the first is loaded, in the order given and not by name: Other.mp4 comes
// before Cut.mov.
void MediaLoadingTest::mediaPickerLoadsTheFirstVideo()
{
    ConverterModel &model = *m_model;
    // Both values are set so that there is something to clear; a pick by the user makes the
    // earlier event and the "not in library" answer obsolete.
    model.library().setLocatedEvent(u"Day 1"_qs);
    model.library().setMediaNotInLibrary(true);
    model.requests().presentPicker(Model::FilePickerKind::media);
    QSignalSpy locatedEvent(&model.library(), &Model::LibraryLookup::locatedEventChanged);
    // The order can only be seen from inside the signal, because by the time handlePickedFiles()
    // returns both the clearing and the start have happened. The check for a running load skips
    // the second signal, at the end.
    connect(&model, &ConverterModel::isLoadingMediaChanged, this, [&] {
        // Both are cleared before the load starts.
        if (model.isLoadingMedia()) {
            QCOMPARE(locatedEvent.size(), 1);
            QVERIFY(!model.library().mediaNotInLibrary());
        }
    });
    model.requests().handlePickedFiles(Model::PickerResult::chosen({video(u"Other.mp4"_qs), video(u"Cut.mov"_qs)}));
    QVERIFY(model.isLoadingMedia());
    QVERIFY(waitForLoad(model));
    QCOMPARE(model.media()->name, u"Other"_qs);
    QVERIFY(!model.library().locatedEvent());
    QVERIFY(!model.library().mediaNotInLibrary());
}

// With no export open, the set is built from the video alone: its name without the extension, its
// rate, length and picture size, and no comments. Asking is allowed, but there is nothing to
// replace.
void MediaLoadingTest::bareVideoBecomesAnEmptySet()
{
    ConverterModel &model = *m_model;
    QVERIFY(load(model, video(u"Cut.mov"_qs), ReplaceQuestion::ask));
    QCOMPARE(model.origin(), Model::Origin::mediaOnly);
    QVERIFY(model.source());
    const CommentSource &set = *model.source();
    QCOMPARE(set.name, u"Cut"_qs);
    QCOMPARE(set.frameRate.framesPerSecond(), Rational(25, 1));
    QCOMPARE(set.totalFrames, qint64(250));
    QCOMPARE(set.width, qint64(160));
    QCOMPARE(set.height, qint64(90));
    QVERIFY(set.comments.isEmpty());

    // What the writers get of it: the loaded video as it is.
    const MediaReference loaded = *model.media();
    QCOMPARE(loaded.url, QUrl::fromLocalFile(video(u"Cut.mov"_qs)));
    QCOMPARE(loaded.name, u"Cut"_qs);
    QCOMPARE(loaded.totalFrames, qint64(250));
    QCOMPARE(loaded.width, qint64(160));
    QVERIFY(loaded.hasAudio);
    QCOMPARE(loaded.audioChannels, qint64(2));
    QCOMPARE(loaded.audioRate, qint64(48000));
}

// The set has comments and a different video is loaded, so open() only records the request. Until
// the answer comes, no job runs and video and player stay untouched.
void MediaLoadingTest::replaceQuestionForADifferentVideo()
{
    openExportWithVideo();
    ConverterModel &model = *m_model;
    // A guarded pointer, since the model may delete the old controller during the replacement; it
    // turns null then instead of dangling.
    const QPointer<VideoPlayerController> player = model.playerController();
    QSignalSpy loading(&model, &ConverterModel::isLoadingMediaChanged);
    QSignalSpy players(&model, &ConverterModel::playerControllerChanged);

    model.open({video(u"Other.mp4"_qs)});
    QCOMPARE(model.pendingMediaReplacement(), video(u"Other.mp4"_qs));
    QCOMPARE(model.media()->name, u"Cut"_qs);
    QCOMPARE(model.playerController(), player.data());
    QVERIFY(!model.jobs().isRunning(JobKind::mediaLoad));
    QCOMPARE(loading.size(), 0);
    QCOMPARE(players.size(), 0);

    // A second question for another file overwrites the first; Cancel loads nothing.
    model.open({video(u"tone.m4a"_qs)});
    QCOMPARE(model.pendingMediaReplacement(), video(u"tone.m4a"_qs));
    model.answerMediaReplacement(Model::MediaReplacementAnswer::cancel);
    QVERIFY(!model.pendingMediaReplacement());
    QVERIFY(!model.isLoadingMedia());

    // Replace loads without asking again.
    model.open({video(u"Other.mp4"_qs)});
    model.answerMediaReplacement(Model::MediaReplacementAnswer::replace);
    QVERIFY(!model.pendingMediaReplacement());
    QVERIFY(model.isLoadingMedia());
    QVERIFY(waitForLoad(model));
    QCOMPARE(model.media()->name, u"Other"_qs);
    QCOMPARE(model.mediaRequester(), MediaRequester::user);
    // Deletion may or may not have happened yet when the load ends, so either a null pointer or an
    // invalidated controller will do.
    QVERIFY(!player || player->isInvalidated());
    // The comments keep their indexes and move to the new rate.
    QCOMPARE(placed(model), (QStringList{u"1 30"_qs, u"0 60"_qs, u"3 90"_qs, u"2 132"_qs, u"4 150"_qs}));
}

// Opening the loaded file again asks nothing, as the video stays the same, but it does load and
// build a new player. The old one is invalidated at once and deleted later.
void MediaLoadingTest::sameFileAgainReplacesThePlayer()
{
    openExportWithVideo();
    ConverterModel &model = *m_model;
    const QPointer<VideoPlayerController> old = model.playerController();
    QSignalSpy invalidated(old.data(), &VideoPlayerController::isInvalidatedChanged);
    QSignalSpy media(&model, &ConverterModel::mediaChanged);

    model.open({video(u"Cut.mov"_qs)});
    QVERIFY(!model.pendingMediaReplacement());
    QVERIFY(waitForLoad(model));
    QVERIFY(model.playerController());
    QVERIFY(model.playerController() != old.data());
    QCOMPARE(invalidated.size(), 1);
    // The same probe result is no change of the video.
    QCOMPARE(media.size(), 0);
    QTRY_VERIFY(!old);
    // Checked again after the deletion, so that destroying the controller is known not to signal a
    // second time.
    QCOMPARE(invalidated.size(), 1);
}

// The question protects comments that were placed against a video. Without comments it is not
// asked even when allowed, and with comments the caller can switch it off; the asks column says
// whether it was allowed.
void MediaLoadingTest::noQuestion_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("asks");
    QTest::newRow("empty set (a bare video)") << u"bare"_qs << true;
    QTest::newRow("no set (a failed re-read)") << u"failed re-read"_qs << true;
    QTest::newRow("comments, question off") << u"comments"_qs << false;
}

void MediaLoadingTest::noQuestion()
{
    QFETCH(QString, situation);
    QFETCH(bool, asks);
    const ReplaceQuestion question = asks ? ReplaceQuestion::ask : ReplaceQuestion::skip;
    ConverterModel &model = *m_model;
    if (situation == u"bare") {
        QVERIFY(load(model, video(u"Cut.mov"_qs)));
    } else {
        openExportWithVideo();
        if (situation == u"failed re-read") {
            // The file has no column named Missing, so reading it again fails and leaves the model
            // without a set, the state this row needs.
            ImportSettingsTesting::setCsvColumnMapping(model, ImportTesting::columns(u"Missing"_qs, u"Comment"_qs));
            QVERIFY(!model.source());
        }
    }
    // Called directly instead of through open(), because only here can the test choose whether the
    // question may be asked.
    model.loadMedia(video(u"Other.mp4"_qs), std::nullopt, question, MediaRequester::user);
    QVERIFY(!model.pendingMediaReplacement());
    QVERIFY(waitForLoad(model));
    QCOMPARE(model.media()->name, u"Other"_qs);
}

// Starts a second load while the first is held. The model belongs to the newer request from that
// moment: requester, event, video and set must all come from it.
void MediaLoadingTest::newerLoadSupersedes()
{
    ConverterModel &model = *m_model;
    m_fixture->gates.close(JobKind::mediaLoad);
    QSignalSpy loading(&model, &ConverterModel::isLoadingMediaChanged);
    QSignalSpy settled(&model.jobs(), &Model::Jobs::settled);
    model.loadMedia(video(u"Cut.mov"_qs), std::nullopt, ReplaceQuestion::ask, MediaRequester::lookup);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->gates.held(JobKind::mediaLoad), 1, waitMs);
    QCOMPARE(model.runningMediaLoad(), MediaRequester::lookup);

    model.loadMedia(video(u"Other.mp4"_qs), u"Day 2"_qs, ReplaceQuestion::ask, MediaRequester::user);
    QCOMPARE(model.runningMediaLoad(), MediaRequester::user);
    // Both jobs wait at the gate together, so the older one is neither stopped nor waited for.
    // Once they are released either may finish first, and the result has to be the same.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->gates.held(JobKind::mediaLoad), 2, waitMs);
    m_fixture->gates.open(JobKind::mediaLoad);
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 2, waitMs);

    // The flag went up once and down once, when the newer load ended.
    QCOMPARE(loading.size(), 2);
    QVERIFY(!model.isLoadingMedia());
    QVERIFY(!model.runningMediaLoad());
    QCOMPARE(model.media()->name, u"Other"_qs);
    QCOMPARE(model.mediaRequester(), MediaRequester::user);
    QCOMPARE(model.library().locatedEvent(), u"Day 2"_qs);
    QCOMPARE(model.source()->name, u"Other"_qs);
}

// The held load carries an event and would replace a loaded video. After the reset the model must
// be empty and stay so when the job ends.
void MediaLoadingTest::resetCancelsTheLoad()
{
    openExportWithVideo();
    ConverterModel &model = *m_model;
    // Closed only now, because openExportWithVideo() has to complete a load of its own first.
    m_fixture->gates.close(JobKind::mediaLoad);
    QSignalSpy settled(&model.jobs(), &Model::Jobs::settled);
    model.loadMedia(video(u"Other.mp4"_qs), u"Day 2"_qs, ReplaceQuestion::skip, MediaRequester::lookup);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->gates.held(JobKind::mediaLoad), 1, waitMs);

    model.resetDocument();
    QVERIFY(!model.isLoadingMedia());
    QVERIFY(!model.runningMediaLoad());
    QVERIFY(!model.mediaRequester());
    // The job cannot settle before the gate opens, so the wait cannot miss its signal. The outcome
    // is the signal's second argument.
    m_fixture->gates.open(JobKind::mediaLoad);
    QVERIFY(settled.wait(waitMs));
    QCOMPARE(settled.at(0).at(1).value<Model::JobOutcome>(), Model::JobOutcome::dropped);
    QVERIFY(!model.media());
    QVERIFY(!model.playerController());
    QVERIFY(!model.source());
    QVERIFY(!model.library().locatedEvent());
    QCOMPARE(model.origin(), Model::Origin::empty);
}

// Three situations times three files give nine rows. Messages ending in a colon are followed by a
// reason that the table leaves open, so the test compares only the beginning.
void MediaLoadingTest::failedProbeChangesNothingElse_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const QStringList situations{u"nothing open"_qs, u"export open"_qs, u"export with video"_qs};
    for (const QString &situation : situations) {
        QTest::addRow("%s, text named .mov", qPrintable(situation))
            << situation << u"notes.mov"_qs << u"notes.mov can't be read: "_qs;
        QTest::addRow("%s, audio only", qPrintable(situation))
            << situation << u"tone.m4a"_qs << u"tone.m4a has no readable video track."_qs;
        QTest::addRow("%s, missing", qPrintable(situation))
            << situation << u"gone.mov"_qs << u"gone.mov can't be read: "_qs;
    }
}

void MediaLoadingTest::failedProbeChangesNothingElse()
{
    QFETCH(QString, situation);
    QFETCH(QString, file);
    QFETCH(QString, message);
    ConverterModel &model = *m_model;
    if (situation == u"export open")
        model.open({ImportTesting::fixture(u"review.csv"_qs)});
    else if (situation == u"export with video")
        openExportWithVideo();
    // Copies taken before the load, so that the later comparisons cover the whole video and set
    // and not just whether they exist.
    const std::optional<MediaReference> media = model.media();
    const QPointer<VideoPlayerController> player = model.playerController();
    const std::optional<CommentSource> source = model.source();
    const Model::Origin origin = model.origin();
    QSignalSpy sourceChanged(&model, &ConverterModel::sourceChanged);
    QSignalSpy players(&model, &ConverterModel::playerControllerChanged);

    // The question is skipped because an export with a video would otherwise stop at it, and the
    // file would never be probed.
    model.loadMedia(video(file), std::nullopt, ReplaceQuestion::skip, MediaRequester::user);
    QVERIFY(waitForLoad(model));

    QVERIFY(model.messages().errorMessage());
    QVERIFY2(model.messages().errorMessage()->startsWith(message), qPrintable(*model.messages().errorMessage()));
    QCOMPARE(model.media(), media);
    QCOMPARE(model.playerController(), player.data());
    // Only the situation with a video has a player. There it must still be usable, which rules out
    // a model that drops the old player before it knows that the new file can be read.
    QVERIFY(!player || !player->isInvalidated());
    QCOMPARE(players.size(), 0);
    QCOMPARE(model.origin(), origin);
    QCOMPARE(model.source(), source);
    // An equal set is not enough: a signal without a change would also mean that the failed load
    // had touched it.
    QCOMPARE(sourceChanged.size(), 0);
}

QTEST_MAIN(MediaLoadingTest)
#include "tst_medialoading.moc"
