/*
 * Checks the pictures shown for hovered comments, from setting the hovered comment to the cached
 * JPEG. Hovering starts a hoverStill job that first waits out the pause and then renders; its
 * result is published as hoveredStill and kept in hoverStills under its frame number. The videos
 * and the CSV export are made once for all tests, while each test gets a new fixture and opens its
 * own model with the pause it needs. The frame number is read back from the picture itself, so a
 * still of the wrong frame is noticed.
 */
#include "mediatesting.h"
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "testvideo.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace MediaTesting;
using Model::JobKind;

namespace {

// Videos, export and import all use this one rate, so that a comment written for frame 20 is also
// on frame 20 of the video.
const FrameRate fps25 = FrameRate::fromDetectedFPS(25);

// A missing still and bytes that are not a JPEG both give a null image, so the checks on size or
// frame number fail without a crash.
QImage decoded(const std::optional<QByteArray> &still)
{
    return still ? QImage::fromData(*still, "JPEG") : QImage();
}

} // namespace

// The still of the hovered comment's frame: rendered after a pause, shared by the comments
// of one frame through a cache of one video's stills, and never shown for a comment left.
class HoverStillsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void publishesTheFramesStillAfterThePause();
    void movingOnWithinThePauseRendersOnlyTheLast();
    void leavingClearsTheStillAndTheRender();
    void fullCacheIsDroppedWhole();
    void anotherVideoEmptiesTheCache();
    void onlyARealChangeOfTheVideoEmptiesTheCache();
    void nothingWithoutAVideo();

private:
    /// The model on the export with frames 0…60 (a second comment on frame 10), with the
    /// bars video loaded unless told otherwise.
    void openReview(std::chrono::milliseconds pause, bool withVideo = true);
    /// Hovers the comment and waits for its still; the still's frame number.
    [[nodiscard]] std::optional<int> hoverAndWait(const ReviewComment &comment);

    TestVideo::Folder m_videos;
    // Declared before the model, so the model is destroyed first. That matters after the last
    // test, when no further init resets it.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void HoverStillsTest::initTestCase()
{
    QVERIFY(m_videos.isValid());
    using TestVideo::VideoOptions;
    // The two videos differ only in size, which is how a test tells whose still it got. With 80
    // frames both reach past frame 60, the last one with a comment. The result is an error text,
    // so a failed comparison prints it.
    QCOMPARE(m_videos.makeVideos({
                 {u"Bars.mp4"_qs, VideoOptions().withRate(u"25"_qs).withFrames(80).withSize({480, 270}).withTone(
                                      TestVideo::Tone::none)},
                 {u"Small.mp4"_qs, VideoOptions().withRate(u"25"_qs).withFrames(80).withSize({256, 144}).withTone(
                                       TestVideo::Tone::none)},
             }),
             QString());
    // Frames 0 to 60 are 61 different ones, one more than the 60 stills the cache test fills up
    // with.
    QList<qint64> frames;
    for (qint64 frame = 0; frame <= 60; ++frame)
        frames.append(frame);
    frames.append(10);
    QVERIFY(writeExport(m_videos.path(u"Bars.csv"_qs), frames, fps25));
}

void HoverStillsTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
}

// The model is built here and not in init because the pause is one of its constructor's inputs.
// The frame rate is set before the export is opened, so that its positions are read at the rate
// they were written with.
void HoverStillsTest::openReview(std::chrono::milliseconds pause, bool withVideo)
{
    Model::ModelInputs inputs = m_fixture->inputs();
    inputs.hoverStillPause = pause;
    m_model = std::make_unique<ConverterModel>(inputs, m_fixture->seams());
    m_model->imports().setFrameRate(fps25);
    m_model->open({m_videos.path(u"Bars.csv"_qs)});
    // 61 frames and the second comment on frame 10 make 62.
    QCOMPARE(m_model->source()->comments.size(), 62);
    if (withVideo) {
        m_model->open({m_videos.path(u"Bars.mp4"_qs)});
        // Opening a video returns before it is loaded, and without media a hover would start no
        // render.
        QVERIFY(waitForLoad(*m_model));
        QVERIFY(m_model->media());
    }
}

// Returns nothing on timeout. It relies on the model dropping the previous still as soon as the
// hover changes; otherwise the wait would end at once with the old picture. A still from the cache
// also ends it at once.
std::optional<int> HoverStillsTest::hoverAndWait(const ReviewComment &comment)
{
    m_model->editing().setHoveredCommentID(comment.id);
    if (!QTest::qWaitFor([&] { return m_model->editing().hoveredStill().has_value(); }, waitMs))
        return std::nullopt;
    return TestVideo::frameNumber(decoded(m_model->editing().hoveredStill()));
}

void HoverStillsTest::publishesTheFramesStillAfterThePause()
{
    openReview(std::chrono::milliseconds(80));
    ConverterModel &model = *m_model;
    QSignalSpy still(&model.editing(), &Model::CommentEditing::hoveredStillChanged);
    model.editing().setHoveredCommentID(commentOn(model, 10).id);
    QVERIFY(!model.editing().hoveredStill());
    // The job counts as running during the pause already, so the other tests can use it to see a
    // render that is still pending.
    QVERIFY(model.jobs().isRunning(JobKind::hoverStill));
    QVERIFY(still.wait(waitMs));
    const QImage picture = decoded(model.editing().hoveredStill());
    // The 480×270 picture is scaled by two thirds to 320×180.
    QCOMPARE(picture.size(), QSize(320, 180));
    QCOMPARE(TestVideo::frameNumber(picture), 10);

    // The other comment on that frame shares the still, at once and without a render.
    const std::optional<QByteArray> shown = model.editing().hoveredStill();
    model.editing().setHoveredCommentID(commentOn(model, 10, 1).id);
    QCOMPARE(model.editing().hoveredStill(), shown);
    QVERIFY(!model.jobs().isRunning(JobKind::hoverStill));
}

// The second hover follows without the event loop running in between, so the first is surely still
// within its pause.
void HoverStillsTest::movingOnWithinThePauseRendersOnlyTheLast()
{
    openReview(std::chrono::milliseconds(80));
    ConverterModel &model = *m_model;
    model.editing().setHoveredCommentID(commentOn(model, 20).id);
    QCOMPARE(hoverAndWait(commentOn(model, 30)), 30);
    // With 30 as the only key, frame 20 was never rendered, not merely left unshown.
    QCOMPARE(model.editing().hoverStills().keys(), QList<qint64>{30});

    model.editing().setHoveredCommentID(commentOn(model, 20).id);
    // Going back to frame 20 finds nothing in the cache and has to start a new render.
    QVERIFY(!model.editing().hoveredStill());
    QVERIFY(model.jobs().isRunning(JobKind::hoverStill));
}

// Leaving does two things: it takes away a still already shown, and it cancels a render on its
// way. The cache is kept.
void HoverStillsTest::leavingClearsTheStillAndTheRender()
{
    openReview(std::chrono::milliseconds(80));
    ConverterModel &model = *m_model;
    QCOMPARE(hoverAndWait(commentOn(model, 20)), 20);
    model.editing().setHoveredCommentID(std::nullopt);
    QVERIFY(!model.editing().hoveredStill());

    QSignalSpy settled(&model.jobs(), &Model::Jobs::settled);
    model.editing().setHoveredCommentID(commentOn(model, 40).id);
    QVERIFY(model.jobs().isRunning(JobKind::hoverStill));
    model.editing().setHoveredCommentID(std::nullopt);
    QVERIFY(!model.jobs().isRunning(JobKind::hoverStill));
    QVERIFY(!model.editing().hoveredStill());
    // By the time a later render has passed its pause and finished, nothing of the cancelled
    // one has come back.
    QCOMPARE(hoverAndWait(commentOn(model, 50)), 50);
    // Only the render for frame 50 settles; the cancelled one for frame 40 sends no signal.
    QCOMPARE(settled.size(), 1);
    // Frame 20 outlived the leaving, and frame 40 never got in.
    QCOMPARE(model.editing().hoverStills().keys(), (QList<qint64>{20, 50}));
}

// The cache holds 60 stills and has no eviction one by one: the 61st empties it and is then the
// only entry. The pause is 1 ms because 61 renders are waited for in turn.
void HoverStillsTest::fullCacheIsDroppedWhole()
{
    openReview(std::chrono::milliseconds(1));
    ConverterModel &model = *m_model;
    for (qint64 frame = 0; frame < 60; ++frame)
        QCOMPARE(hoverAndWait(commentOn(model, frame)), int(frame));
    QCOMPARE(model.editing().hoverStills().size(), 60);

    QCOMPARE(hoverAndWait(commentOn(model, 60)), 60);
    QCOMPARE(model.editing().hoverStills().keys(), QList<qint64>{60});
    // Frame 0 was rendered above, so having no still at once shows that it went with the rest.
    model.editing().setHoveredCommentID(commentOn(model, 0).id);
    QVERIFY(!model.editing().hoveredStill());
}

// The new video is loaded while the comment is still hovered, so the shown still has to go along
// with the cache: it belongs to the old video.
void HoverStillsTest::anotherVideoEmptiesTheCache()
{
    openReview(std::chrono::milliseconds(80));
    ConverterModel &model = *m_model;
    QCOMPARE(hoverAndWait(commentOn(model, 20)), 20);
    model.loadMedia(m_videos.path(u"Small.mp4"_qs), std::nullopt, Model::ReplaceQuestion::skip,
                    Model::MediaRequester::user);
    QVERIFY(waitForLoad(model));
    QCOMPARE(model.media()->name, u"Small"_qs);
    QVERIFY(model.editing().hoverStills().isEmpty());
    QVERIFY(!model.editing().hoveredStill());

    // Rendered again, from the new video.
    model.editing().setHoveredCommentID(std::nullopt);
    QCOMPARE(hoverAndWait(commentOn(model, 20)), 20);
    // Only the second video has this size, and it is small enough to be left unscaled. The frame
    // number alone would be 20 for either video.
    QCOMPARE(decoded(model.editing().hoveredStill()).size(), QSize(256, 144));
}

// Setting equal media again must change nothing, while removing the video clears the cache, the
// shown still and the pending render together.
void HoverStillsTest::onlyARealChangeOfTheVideoEmptiesTheCache()
{
    openReview(std::chrono::milliseconds(80));
    ConverterModel &model = *m_model;
    QCOMPARE(hoverAndWait(commentOn(model, 20)), 20);
    const std::optional<QByteArray> shown = model.editing().hoveredStill();
    QSignalSpy hasVideo(&model, &ConverterModel::hasVideoChanged);

    ModelTesting::setMedia(model, model.media());
    QCOMPARE(model.editing().hoverStills().keys(), QList<qint64>{20});
    QCOMPARE(model.editing().hoveredStill(), shown);
    QCOMPARE(hasVideo.size(), 0);

    // Unloading the video alone, with the set left as it is.
    model.editing().setHoveredCommentID(commentOn(model, 30).id);
    // Makes sure a render is pending when the video goes, so that the check after it shows a
    // cancellation.
    QVERIFY(model.jobs().isRunning(JobKind::hoverStill));
    ModelTesting::setMedia(model, std::nullopt);
    QVERIFY(!model.jobs().isRunning(JobKind::hoverStill));
    QVERIFY(model.editing().hoverStills().isEmpty());
    QVERIFY(!model.editing().hoveredStill());
    QVERIFY(!model.hasVideo());
    // Counted over both calls: the first, with the same media, sent no signal.
    QCOMPARE(hasVideo.size(), 1);
}

// Without a video a hover does not even start a job, so there is nothing to wait for and the
// checks can follow directly.
void HoverStillsTest::nothingWithoutAVideo()
{
    openReview(std::chrono::milliseconds(80), false);
    ConverterModel &model = *m_model;
    QSignalSpy still(&model.editing(), &Model::CommentEditing::hoveredStillChanged);
    model.editing().setHoveredCommentID(commentOn(model, 20).id);
    QVERIFY(!model.editing().hoveredStill());
    QVERIFY(!model.jobs().isRunning(JobKind::hoverStill));
    QVERIFY(model.editing().hoverStills().isEmpty());
    QCOMPARE(still.size(), 0);
}

QTEST_MAIN(HoverStillsTest)
#include "tst_hoverstills.moc"
