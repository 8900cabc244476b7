/*
 * Checks how selecting, editing and starting comments move a real player over a generated clip of
 * 100 frames at 24 fps. The clip is made once; each test then gets a new fixture and model, the
 * imported review and a player of its own. A seek ends later than the call that starts it, so the
 * tests poll for the frame or for the end of the seek before they go on.
 */
#include "layertesting.h"
#include "model/commentediting.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "testvideo.h"

#include <QTest>

using namespace LayerTesting;

namespace {

// The limit for one polled condition, in milliseconds. The QTRY macros return as soon as the
// condition holds, so a long limit costs time only when a test fails.
constexpr int waitMs = 15000;

} // namespace

// The comment commands move the real player of a real video: selection seeks without pausing,
// the editor pauses, and new drafts start at the playhead.
class CommentPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void selectionSeeksWithoutPausing();
    void editorPausesAndStartsAtThePlayhead();

private:
    TestVideo::Folder m_videos;
    // Declared before the model, because members are destroyed in reverse order and the model has
    // to go first here too.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void CommentPlayerTest::initTestCase()
{
    QVERIFY(m_videos.isValid());
    const QString failure = TestVideo::makeVideo(
        m_videos.path(u"review.mp4"_qs), TestVideo::VideoOptions().withRate(u"24"_qs).withFrames(100).withTone(TestVideo::Tone::none));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void CommentPlayerTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    importReview(*m_model);
    ModelTesting::setPlayerController(*m_model,
                                      m_fixture->media.makePlayer(m_videos.path(u"review.mp4"_qs), rate(24), 100, {}));
}

void CommentPlayerTest::selectionSeeksWithoutPausing()
{
    VideoPlayerController *player = m_model->playerController();
    player->play();
    m_model->editing().setSelectedCommentID(commentAt(*m_model, 3).id);
    QVERIFY(player->isPlaying());
    // Stops playback from moving the frame on while the seek finishes.
    player->pause();
    QTRY_VERIFY_WITH_TIMEOUT(!player->isSeeking(), waitMs);

    // The same id again, or clearing it, moves nothing.
    player->seekToFrame(5);
    // Both waits are needed: a seek still under way here would be taken for one that the selection
    // below had started.
    QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame(), qint64(5), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isSeeking(), waitMs);
    m_model->editing().setSelectedCommentID(commentAt(*m_model, 3).id);
    m_model->editing().setSelectedCommentID(std::nullopt);
    QVERIFY(!player->isSeeking());
    QCOMPARE(player->currentFrame(), qint64(5));

    m_model->editing().setSelectedCommentID(commentAt(*m_model, 4).id);
    QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame(), qint64(60), waitMs);
}

void CommentPlayerTest::editorPausesAndStartsAtThePlayhead()
{
    VideoPlayerController *player = m_model->playerController();
    player->play();
    m_model->editing().editComment(commentAt(*m_model, 5));
    QVERIFY(!player->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame(), qint64(72), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isSeeking(), waitMs);
    m_model->editing().setCommentDraft(std::nullopt);

    player->seekToFrame(48);
    QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame(), qint64(48), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isSeeking(), waitMs);
    m_model->editing().beginNewComment();
    // 48 frames at 24 fps are exactly two seconds.
    QCOMPARE(m_model->editing().commentDraft()->timecode, u"00:00:02:00"_qs);

    player->seekToFrame(60);
    QTRY_COMPARE_WITH_TIMEOUT(player->currentFrame(), qint64(60), waitMs);
    m_model->editing().syncDraftTimecodeToPlayhead();
    // 60 is 2 * 24 + 12, so two seconds and twelve frames.
    QCOMPARE(m_model->editing().commentDraft()->timecode, u"00:00:02:12"_qs);

    m_model->editing().setCommentDraft(std::nullopt);
    // The player has been paused since the edit above, so it must run again for the pause to be
    // the work of beginNewComment().
    player->play();
    m_model->editing().beginNewComment();
    QVERIFY(!player->isPlaying());
}

QTEST_MAIN(CommentPlayerTest)
#include "tst_commentplayer.moc"
