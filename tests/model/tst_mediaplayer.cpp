/*
 * Runs a ConverterModel with a generated video and checks that editing comments moves the player
 * and that the playhead follows it. The video and a comment export are written once into a shared
 * folder; Qt then calls init before each test and each data row, which builds a new fixture and
 * model and opens both files. Tests bring the player to a known frame with showFrame, act on the
 * model, and wait for the seek, which ends later. The clamp test instead replaces the model's
 * player or set directly.
 */
#include "mediatesting.h"
#include "model/commentediting.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "testvideo.h"

#include <QSignalSpy>
#include <QTest>

using namespace MediaTesting;

namespace {

// The export and the video share this rate, so 25 frames make one second in both.
const FrameRate fps25(Rational(25, 1), u"25"_qs);

} // namespace

// The player the model loaded follows the model: selection and the editor move it, new
// comments start at its frame, and the playhead is held inside the open set.
class MediaPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void selectionSeeks();
    void editingPausesAndSeeks();
    void newCommentStartsAtThePlayhead();
    void playheadIsClampedToTheSet_data();
    void playheadIsClampedToTheSet();

private:
    /// Shows the frame on the paused player and waits until it reads it.
    [[nodiscard]] bool showFrame(qint64 frame);

    TestVideo::Folder m_videos;
    // Declared before the model, so on destruction the model goes first here too.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void MediaPlayerTest::initTestCase()
{
    QVERIFY(m_videos.isValid());
    // An empty string means the video was made. Its 1600 frames leave room for the seeks to 1200
    // and 1500 below.
    QCOMPARE(m_videos.makeVideos({{u"Long.mp4"_qs, TestVideo::VideoOptions()
                                                      .withRate(u"25"_qs)
                                                      .withFrames(1600)
                                                      .withSize({160, 90})
                                                      .withTone(TestVideo::Tone::none)}}),
             QString());
    QVERIFY(writeExport(m_videos.path(u"Long.csv"_qs), {100, 300, 1200}, fps25));
}

void MediaPlayerTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    m_model->open({m_videos.path(u"Long.csv"_qs)});
    m_model->open({m_videos.path(u"Long.mp4"_qs)});
    QVERIFY(waitForLoad(*m_model));
    QVERIFY(m_model->playerController());
    // The last exported comment is at 1200, yet the set must reach past it: a set that ended there
    // would clamp the playhead at 1500.
    QCOMPARE(m_model->source()->totalFrames, qint64(1600));
}

bool MediaPlayerTest::showFrame(qint64 frame)
{
    VideoPlayerController *player = m_model->playerController();
    player->pause();
    player->seekToFrame(frame);
    // Both conditions are needed: a running seek may still change the frame, and a finished one
    // may have landed elsewhere. Gives false after waitMs.
    return QTest::qWaitFor([&] { return !player->isSeeking() && player->currentFrame() == frame; }, waitMs);
}

void MediaPlayerTest::selectionSeeks()
{
    ConverterModel &model = *m_model;
    VideoPlayerController *player = model.playerController();
    QVERIFY(showFrame(0));
    QSignalSpy frames(player, &VideoPlayerController::currentFrameChanged);
    model.editing().setSelectedCommentID(commentOn(model, 300).id);
    // Other frames may be reported on the way; only the last one has to be 300.
    QVERIFY(QTest::qWaitFor([&] { return !frames.isEmpty() && frames.last().at(0).toLongLong() == 300; }, waitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!player->isSeeking(), waitMs);

    // The same comment again moves nothing, even with the picture moved elsewhere meanwhile.
    QVERIFY(showFrame(20));
    // Created after showFrame, so that its own seek isn't counted.
    QSignalSpy seeking(player, &VideoPlayerController::isSeekingChanged);
    model.editing().setSelectedCommentID(commentOn(model, 300).id);
    QCOMPARE(seeking.size(), 0);
    QCOMPARE(player->currentFrame(), qint64(20));
}

void MediaPlayerTest::editingPausesAndSeeks()
{
    ConverterModel &model = *m_model;
    VideoPlayerController *player = model.playerController();
    player->play();
    QVERIFY(player->isPlaying());
    model.editing().editComment(commentOn(model, 1200));
    // Checked without waiting: the pause happens inside editComment, while the seek to 1200 ends
    // later.
    QVERIFY(!player->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame(), qint64(1200), waitMs);
    QCOMPARE(model.playheadFrame(), qint64(1200));
}

void MediaPlayerTest::newCommentStartsAtThePlayhead()
{
    ConverterModel &model = *m_model;
    QVERIFY(showFrame(1500));
    model.editing().beginNewComment();
    // Frame 1500 at 25 fps is 60 seconds.
    QCOMPARE(model.editing().commentDraft()->timecode, u"00:01:00:00"_qs);

    // A new comment stops playback.
    model.editing().setCommentDraft(std::nullopt);
    model.playerController()->play();
    model.editing().beginNewComment();
    QVERIFY(!model.playerController()->isPlaying());
}

void MediaPlayerTest::playheadIsClampedToTheSet_data()
{
    QTest::addColumn<qint64>("setFrames"); // -1: no set
    QTest::addColumn<bool>("withPlayer");
    QTest::addColumn<qint64>("playerFrame");
    QTest::addColumn<qint64>("playhead");
    QTest::newRow("no set") << qint64(-1) << true << qint64(450) << qint64(0);
    QTest::newRow("inside the set") << qint64(300) << true << qint64(120) << qint64(120);
    // 300 frames run from 0 to 299, so 450 becomes 299 although the video has that frame.
    QTest::newRow("past the set's end (the set's count, not the video's)")
        << qint64(300) << true << qint64(450) << qint64(299);
    QTest::newRow("no player") << qint64(300) << false << qint64(0) << qint64(0);
    QTest::newRow("a set of one frame") << qint64(1) << true << qint64(450) << qint64(0);
    // The last frame would be -1 here, so the lower bound of 0 has to win.
    QTest::newRow("a set without frames") << qint64(0) << true << qint64(450) << qint64(0);
}

void MediaPlayerTest::playheadIsClampedToTheSet()
{
    QFETCH(qint64, setFrames);
    QFETCH(bool, withPlayer);
    QFETCH(qint64, playerFrame);
    QFETCH(qint64, playhead);
    ConverterModel &model = *m_model;
    if (withPlayer)
        QVERIFY(showFrame(playerFrame));
    else
        ModelTesting::setPlayerController(model, nullptr);
    if (setFrames < 0) {
        ModelTesting::setSource(model, std::nullopt);
    } else {
        // Only the count changes; the loaded video keeps its 1600 frames, so the player can stand
        // past the set's end.
        CommentSource set = *model.source();
        set.totalFrames = setFrames;
        ModelTesting::setSource(model, set);
    }
    QCOMPARE(model.playheadFrame(), playhead);
}

QTEST_MAIN(MediaPlayerTest)
#include "tst_mediaplayer.moc"
