/*
 * Checks the bar that shows a review's length or playhead together with the import settings its
 * file needs. Most tests open a file through the fixture's ConverterModel and compare the
 * SourceBar with that model, in both directions: typing and choosing write settings, and changes
 * to the model show in the bar. The readout tests put a PlayheadReadout directly on a
 * VideoPlayerController that has no picture or sound output. One short clip, made before the first
 * test, serves every test that needs a video. Opening, loading and seeking finish later than the
 * call that starts them, so their results are waited for.
 */
#include "media/videoplayercontroller.h"
#include "model/convertermodel.h"
#include "model/importsettings.h"
#include "modelfixture.h"
#include "review/timecode.h"
#include "testvideo.h"
#include "views/viewstyle.h"
#include "windowfixture.h"
#include "window/accessiblefactories.h"
#include "window/playheadreadout.h"
#include "window/sourcebar.h"

#include <QAccessible>
#include <QComboBox>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using Window::PlayheadReadout;
using Window::SourceBar;

namespace {

// An upper limit for slow machines: the waits return as soon as their condition holds.
constexpr int waitMs = 20000;
const QString videoTooltip = u"Frame rate read from the video or the .fiojson file."_qs;
const QString csvTooltip = u"The CSV doesn't carry the frame rate: choose it here."_qs;
const QString edlTooltip = u"The marker EDL doesn't carry the frame rate: choose it here."_qs;

/// Opens a copy of a test data file under the given name; false when it does not open.
bool openAs(WindowFixture &fixture, const QString &data, const QString &name)
{
    // The copy's name matters, because the tests use it to open the same data under another
    // spelling of its extension.
    const QString copy = fixture.base.path(name);
    // QFile::copy never overwrites, so a copy left under this name would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/") + data, copy))
        return false;
    // The wait runs the event loop, which lets the opening go on, and turns a timeout into false.
    fixture.model().open({copy});
    return QTest::qWaitFor([&] { return fixture.model().hasSource(); }, waitMs);
}

ReviewComment commentOn(qint64 frame)
{
    ReviewComment comment;
    comment.frame = frame;
    return comment;
}

} // namespace

class SourceBarTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldsFollowTheOpenFile_data();
    void fieldsFollowTheOpenFile();
    void loadingTheVideoShowsThePlayhead();
    void rateMenuWritesOnlyTheUsersChoice();
    void readoutHoldsTheFrameWithinTheReview();
    void readoutTellsAssistiveTechnologyAtMostFourTimesASecond();

private:
    // Holds the generated clip for as long as the test object lives, since several tests open it
    // by path.
    TestVideo::Folder m_media;
};

void SourceBarTest::initTestCase()
{
    // Has to come before the first request for an accessible interface, because Qt builds each one
    // with the factories installed by then.
    Window::installAccessibleFactories();
    QVERIFY(m_media.isValid());
    // An empty string means success; otherwise the comparison prints the error text. The 60 frames
    // last 2.4 seconds at 25 fps, long enough to seek in and to play for a while.
    QCOMPARE(m_media.makeVideos({{u"clip.mp4"_qs, TestVideo::VideoOptions().withFrames(60).withTone(
                                                         TestVideo::Tone::none)}}),
             QString());
}

void SourceBarTest::fieldsFollowTheOpenFile_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("needsSettings");
    QTest::addColumn<bool>("timelineStart");
    // The rate menu's tooltip names the file's own format.
    QTest::addColumn<QString>("tooltip");
    // The export carries its own frame rate, so the menu is disabled and no setting is asked for.
    QTest::newRow("Frame.io export") << u"spot.fiojson"_qs << u"spot.fiojson"_qs << false << false << videoTooltip;
    QTest::newRow("CSV export") << u"review.csv"_qs << u"review.csv"_qs << true << false << csvTooltip;
    // The capitals check that the format is recognised whatever the case of the extension. Of the
    // three files only the EDL also asks for a timeline start.
    QTest::newRow("EDL in capitals") << u"markers.edl"_qs << u"MARKERS.EDL"_qs << true << true << edlTooltip;
}

void SourceBarTest::fieldsFollowTheOpenFile()
{
    QFETCH(QString, data);
    QFETCH(QString, name);
    QFETCH(bool, needsSettings);
    QFETCH(bool, timelineStart);
    QFETCH(QString, tooltip);
    WindowFixture fixture;
    QVERIFY(openAs(fixture, data, name));
    ConverterModel &model = fixture.model();
    SourceBar bar(model);
    bar.show();

    QCOMPARE(bar.rateMenu()->isEnabled(), needsSettings);
    QCOMPARE(bar.rateMenu()->toolTip(), tooltip);
    // No video is loaded, so there is no readout at all and the length label takes its place.
    QVERIFY(!bar.readout());
    QVERIFY(bar.lengthLabel()->isVisible());
    // The length is counted in the review's own frame rate, so the expected text comes from the
    // model and not from a fixed string.
    QCOMPARE(bar.lengthLabel()->text(), timecodeString(model.source()->totalFrames, model.source()->frameRate));
    QVERIFY(bar.lengthLabel()->font().styleHint() == QFont::Monospace);
    QCOMPARE(bar.durationGroup()->isVisible(), needsSettings);
    QCOMPARE(bar.timelineStartGroup()->isVisible(), timelineStart);
    if (needsSettings) {
        auto *duration = bar.durationGroup()->findChild<QLineEdit *>();
        QCOMPARE(duration->placeholderText(), u"frames (optional)"_qs);
        QCOMPARE(duration->size(), QSize(140, 20));
        // Typing writes the model's setting.
        QTest::keyClicks(duration, u"480"_qs);
        QCOMPARE(model.imports().durationFramesText(), u"480"_qs);
    }
    if (timelineStart) {
        auto *start = bar.timelineStartGroup()->findChild<QLineEdit *>();
        QCOMPARE(start->placeholderText(), u"01:00:00:00"_qs);
        QCOMPARE(start->accessibleName(), u"Resolve timeline start timecode"_qs);
    }
    WindowTest::grabForReview(bar, u"sourcebar-"_qs + name);
}

void SourceBarTest::loadingTheVideoShowsThePlayhead()
{
    WindowFixture fixture;
    QVERIFY(fixture.openComments());
    ConverterModel &model = fixture.model();
    SourceBar bar(model);
    bar.show();
    // Shows that the opened comments do ask for settings; otherwise finding the group hidden
    // further down would prove nothing.
    QVERIFY(bar.durationGroup()->isVisible());

    model.loadMedia(m_media.path(u"clip.mp4"_qs), std::nullopt, Model::ReplaceQuestion::skip,
                    Model::MediaRequester::user);
    // The readout replaces the length as soon as the player is published.
    QTRY_VERIFY_WITH_TIMEOUT(model.playerController(), waitMs);
    QVERIFY(bar.readout());
    QVERIFY(bar.readout()->isVisible());
    QVERIFY(!bar.lengthLabel()->isVisible());
    QVERIFY(!bar.durationGroup()->isVisible());
    // With a video loaded its frame rate counts, so the choice is closed to the user and the
    // tooltip says where the rate comes from.
    QVERIFY(!bar.rateMenu()->isEnabled());
    QCOMPARE(bar.rateMenu()->toolTip(), videoTooltip);
    // The disabled menu shows the video's rate, and the import setting is left as it was.
    const FrameRate setting = model.imports().frameRate();
    // Waited for on its own, because the source may take over the video's rate later than the
    // player appears.
    QTRY_COMPARE_WITH_TIMEOUT(model.source()->frameRate, FrameRate::all()[2], waitMs);
    // The two rates have to differ, or the last comparison could not tell an untouched setting
    // from one overwritten with the video's 25 fps.
    QVERIFY(!(setting == FrameRate::all()[2]));
    QCOMPARE(bar.rateMenu()->currentText(), u"25 fps"_qs);
    QCOMPARE(model.imports().frameRate(), setting);
    WindowTest::grabForReview(bar, u"sourcebar-with-video"_qs);
}

void SourceBarTest::rateMenuWritesOnlyTheUsersChoice()
{
    WindowFixture fixture;
    QVERIFY(fixture.openComments());
    ConverterModel &model = fixture.model();
    SourceBar bar(model);
    bar.show();
    QComboBox *menu = bar.rateMenu();
    QStringList entries;
    for (int i = 0; i < menu->count(); ++i)
        entries.append(menu->itemText(i));
    // The order matters as well as the texts: these tests pick rates from FrameRate::all() by
    // position, 2 for 25 fps and 5 for 50 fps.
    QCOMPARE(entries, (QStringList{u"23.976 fps"_qs, u"24 fps"_qs, u"25 fps"_qs, u"29.97 fps"_qs, u"30 fps"_qs,
                                   u"50 fps"_qs, u"59.94 fps"_qs, u"60 fps"_qs}));

    // A rate that is not one of the eight shows no choice and stays as it is.
    const FrameRate odd(Rational(48, 1), u"48"_qs);
    model.imports().setFrameRate(odd);
    // An index of -1 is a combo box without a choice. Clearing the choice must not write a rate
    // back, which the next check makes sure of.
    QCOMPARE(menu->currentIndex(), -1);
    QCOMPARE(model.imports().frameRate(), odd);

    menu->setFocus();
    // From no choice the key moves to entry 0. This is the one change here that comes from the
    // user, and it has to reach the import settings.
    QTest::keyClick(menu, Qt::Key_Down); // the user picks the first rate
    QCOMPARE(model.imports().frameRate(), FrameRate::all()[0]);
    // The other direction: a rate set in the model moves the menu.
    model.imports().setFrameRate(FrameRate::all()[5]);
    QCOMPARE(menu->currentIndex(), 5);

    // Heard by what it chooses, with the choice as its value.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(menu);
    QCOMPARE(heard->role(), QAccessible::ComboBox);
    QCOMPARE(heard->text(QAccessible::Name), u"Frame rate"_qs);
    QCOMPARE(heard->text(QAccessible::Value), u"50 fps"_qs);
    QVERIFY(heard->textInterface());
    // The end offset of -1 stands for the whole text.
    QCOMPARE(heard->textInterface()->text(0, -1), u"50 fps"_qs);
    // The popup list has to stay reachable as the first child, as it is in a standard combo box.
    QCOMPARE(heard->child(0)->object(), menu->view());
}

void SourceBarTest::readoutHoldsTheFrameWithinTheReview()
{
    const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};
    VideoPlayerController player(m_media.path(u"clip.mp4"_qs), FrameRate::all()[2], 60, {}, quiet);
    QTRY_VERIFY_WITH_TIMEOUT(player.isLoaded(), waitMs);
    // The review is shorter than the video: the readout stops at the review's end.
    PlayheadReadout readout(player, FrameRate::all()[2], 40);
    // One comment lies exactly on the review's end, frame 40, so that a playhead held there counts
    // as being on it.
    readout.setComments({commentOn(12), commentOn(40)});
    QCOMPARE(readout.accessibleName(), u"Playhead position"_qs);
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&readout);
    QCOMPARE(heard->role(), QAccessible::StaticText);
    QCOMPARE(heard->text(QAccessible::Name), u"Playhead position"_qs);
    QCOMPARE(heard->textInterface()->text(0, -1), u"00:00:00:00"_qs);

    // Frame 55 lies in the video but past the review's 40 frames: the readout holds at 40, shows
    // 00:00:01:15 at 25 fps and is on the second comment. Frame 13, one past the first comment, is
    // on none, so only an exact hit counts.
    const struct {
        qint64 seek;
        qint64 shown;
        bool onComment;
    } cases[] = {{12, 12, true}, {13, 13, false}, {55, 40, true}, {0, 0, false}};
    for (const auto &row : cases) {
        player.seekToFrame(row.seek);
        // Both conditions are needed: the player may still be seeking, or still report the frame
        // it came from, and the checks below would then read the old position.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == row.seek, waitMs);
        QCOMPARE(readout.shownFrame(), row.shown);
        QCOMPARE(readout.text(), timecodeString(row.shown, FrameRate::all()[2]));
        QCOMPARE(readout.toolTip(), u"Frame %1 of 40"_qs.arg(row.shown));
        QCOMPARE(readout.isOnComment(), row.onComment);
        // Assistive technology reads the timecode shown, and no frame number as a value.
        QTRY_COMPARE(readout.spokenFrame(), row.shown);
        // Read only after the spoken frame has caught up, since it may lag behind the shown one.
        QCOMPARE(heard->text(QAccessible::Value), timecodeString(row.shown, FrameRate::all()[2]));
        QCOMPARE(heard->textInterface()->text(0, -1), readout.text());
        QCOMPARE(heard->text(QAccessible::Description), readout.toolTip());
        QVERIFY(!heard->valueInterface());
        // Compares two booleans, so the accent colour has to be there on a comment and absent
        // everywhere else.
        QCOMPARE(readout.palette().color(QPalette::WindowText) == Views::accentColor(readout.palette()),
                 row.onComment);
    }
    // Only the comments it is given count: one hidden by the search does not.
    player.seekToFrame(12);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == 12, waitMs);
    // The playhead does not move here: the new list alone has to take the readout off the comment.
    readout.setComments({commentOn(40)});
    QVERIFY(!readout.isOnComment());
}

void SourceBarTest::readoutTellsAssistiveTechnologyAtMostFourTimesASecond()
{
    const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};
    VideoPlayerController player(m_media.path(u"clip.mp4"_qs), FrameRate::all()[2], 60, {}, quiet);
    QTRY_VERIFY_WITH_TIMEOUT(player.isLoaded(), waitMs);
    PlayheadReadout readout(player, FrameRate::all()[2], 60);
    // Counts every frame the player reports, to set against the far fewer that the readout passes
    // on.
    QSignalSpy moved(&player, &VideoPlayerController::currentFrameChanged);
    QSignalSpy told(&readout, &PlayheadReadout::spokenFrameChanged);

    // A step after a quiet spell is told at once.
    player.seekToFrame(7);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isSeeking() && player.currentFrame() == 7, waitMs);
    // Exactly one signal for the whole seek: a single step must neither wait for the interval nor
    // be told twice.
    QCOMPARE(told.size(), 1);
    QCOMPARE(readout.spokenFrame(), 7);

    // Playing moves the shown frame many times; what is told follows at most every 250 ms.
    QTest::qWait(PlayheadReadout::spokenIntervalMs);
    // Cleared after a full interval, so the step to frame 7 neither counts below nor delays the
    // first signal of the playback.
    moved.clear();
    told.clear();
    QElapsedTimer playing;
    playing.start();
    player.play();
    // Stops short of the clip's 60 frames. The second condition ends the wait if the player stops
    // by itself before frame 50.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentFrame() >= 50 || !player.isPlaying(), waitMs);
    player.pause();
    const qint64 elapsed = playing.elapsed();
    // The limit is only put to the test if the frame changed far more often than it may be told.
    QVERIFY2(moved.size() >= 10, qPrintable(u"the player moved %1 times"_qs.arg(moved.size())));
    // One signal may come at the start and one more after each full interval: 1700 ms of playing
    // allow 1700 / 250 + 1, so 7.
    QVERIFY2(told.size() >= 1 && told.size() <= elapsed / PlayheadReadout::spokenIntervalMs + 1,
             qPrintable(u"%1 told for %2 moves in %3 ms"_qs.arg(told.size()).arg(moved.size()).arg(elapsed)));
    // Once the picture stands still what is told catches up.
    QTRY_COMPARE(readout.spokenFrame(), readout.shownFrame());
}

VELLUMAR_WINDOW_TEST_MAIN(SourceBarTest)
#include "tst_sourcebar.moc"
