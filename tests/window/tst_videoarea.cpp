/*
 * Tests the video area in two steps: first the pure function that turns a set of media states into
 * a status line, then the widget that shows this line on a model. The status table goes through
 * the cases in order of precedence, with rows that set several flags at once to show which one
 * wins. The widget tests change the model through ModelTesting and expect the area to follow
 * without being rebuilt. The last test checks timecodes and the picture's geometry for several
 * source sizes.
 */
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/windowrequests.h"
#include "modeltesting.h"
#include "views/commentmarkerstrip.h"
#include "views/symbols.h"
#include "windowfixture.h"
#include "window/librarymenu.h"
#include "window/videoarea.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Window::MediaStatusInputs;
using Window::MediaStatusLine;
using Window::VideoArea;

namespace {

using Style = MediaStatusLine::Style;
using Origin = Model::Origin;

// The defaults describe a review with nothing loading and no video, so a row names just what
// differs. The braces fill MediaStatusInputs by position: their order must match its members, not
// the parameters here.
MediaStatusInputs state(Origin origin, bool loading = false, bool media = false,
                        std::optional<QString> event = std::nullopt, bool markersNeedMedia = false,
                        bool library = false)
{
    return {loading, media, std::move(event), origin, markersNeedMedia, library};
}

CommentSource sourceOf(qint64 totalFrames, qint64 width, qint64 height)
{
    CommentSource source;
    source.name = u"Spot"_qs;
    // The second rate in the list has to count 24 frames a second, since the timecode check below
    // relies on it.
    source.frameRate = FrameRate::all()[1];
    source.totalFrames = totalFrames;
    source.width = width;
    source.height = height;
    return source;
}

} // namespace

class VideoAreaTest : public QObject
{
    Q_OBJECT

private slots:
    void statusLine_data();
    void statusLine();
    void placeholderTellsWhyAndChoosesAVideo();
    void timelineAndPictureFollowTheReview_data();
    void timelineAndPictureFollowTheReview();
};

void VideoAreaTest::statusLine_data()
{
    QTest::addColumn<MediaStatusInputs>("inputs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<Style>("style");
    const QString triangle = u"exclamationmark.triangle.fill"_qs;
    QTest::newRow("1 loading") << state(Origin::commentExport, true) << u"searching…"_qs << QString()
                               << Style::secondary;
    // Media, event and markers all have a text of their own further down, yet loading hides them.
    QTest::newRow("1 loading wins over everything")
        << state(Origin::document, true, true, u"Day 2"_qs, true, false) << u"searching…"_qs << QString()
        << Style::secondary;
    // With an event name the text quotes it; the next row has the same state without a name and
    // gets the shorter text.
    QTest::newRow("2 found in an event") << state(Origin::document, false, true, u"Day 2"_qs)
                                         << u"found in “Day 2”, but can't be previewed here — locate it by hand to unlock the preview"_qs
                                         << u"eye.slash"_qs << Style::warning;
    QTest::newRow("3 found") << state(Origin::document, false, true)
                             << u"found, but can't be previewed here — locate it by hand to unlock the preview"_qs
                             << u"eye.slash"_qs << Style::warning;
    // The markers need the video here too, but the document origin is decided first, so row 6's
    // text does not appear.
    QTest::newRow("4 document's video missing") << state(Origin::document, false, false, std::nullopt, true)
                                                << u"the video this document refers to isn't where it was"_qs
                                                << u"questionmark.video"_qs << Style::warning;
    QTest::newRow("5 media only") << state(Origin::mediaOnly) << u"no video open"_qs << QString() << Style::secondary;
    QTest::newRow("6 markers need the video")
        << state(Origin::commentExport, false, false, std::nullopt, true, false)
        << u"No video selected — choose the video file, or a library so Vellumar can find it."_qs << triangle
        << Style::warning;
    // Differs from row 6 in the library flag alone: once a library is chosen, the advice changes
    // from choosing one to trying another.
    QTest::newRow("7 not in the chosen library")
        << state(Origin::commentExport, false, false, std::nullopt, true, true)
        << u"Video not found in this library — choose the file directly, or try another library."_qs << triangle
        << Style::warning;
    // A chosen library does not matter when the markers can do without the video.
    QTest::newRow("8 reference timeline") << state(Origin::commentExport, false, false, std::nullopt, false, true)
                                          << u"not needed for a reference timeline"_qs << QString() << Style::secondary;
}

void VideoAreaTest::statusLine()
{
    QFETCH(MediaStatusInputs, inputs);
    QFETCH(QString, text);
    QFETCH(QString, symbol);
    QFETCH(Style, style);
    // Compares text, symbol and style together; an empty symbol in the table means that the line
    // has no icon.
    QCOMPARE(Window::mediaStatusLine(inputs), (MediaStatusLine{text, symbol, style}));
}

void VideoAreaTest::placeholderTellsWhyAndChoosesAVideo()
{
    WindowFixture fixture;
    ConverterModel &model = fixture.model();
    VideoArea area(model);
    QVERIFY(area.isHidden()); // no review open
    // The area exists before the review is opened, so it has to notice the review by itself.
    QVERIFY(fixture.openComments());
    area.resize(700, 360);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(area.placeholder()->isVisible());
    QVERIFY(!area.playerView());

    // The line follows the model's state as it changes.
    QCOMPARE(area.statusText()->text(), Window::mediaStatusLine(Window::mediaStatusInputs(model)).text);
    // Setting the state directly shows the searching text without a real search, whose timing the
    // test could not control.
    ModelTesting::setIsLoadingMedia(model, true);
    QCOMPARE(area.statusText()->text(), u"searching…"_qs);
    ModelTesting::setIsLoadingMedia(model, false);
    ModelTesting::setOrigin(model, Origin::document);
    QCOMPARE(area.statusText()->text(), u"the video this document refers to isn't where it was"_qs);
    bool shownSymbol = false;
    // A label counts only when it carries the symbol and is visible, so a hidden leftover icon
    // does not pass.
    for (auto *label : area.placeholder()->findChildren<QLabel *>())
        shownSymbol |= Views::symbolOf(label) == u"questionmark.video"_qs && label->isVisible();
    QVERIFY(shownSymbol);
    WindowTest::grabForReview(area, u"videoarea-placeholder"_qs);

    auto *choose = area.placeholder()->findChild<QPushButton *>(u"chooseVideo"_qs);
    QVERIFY(choose);
    QCOMPARE(choose->text(), u"Choose Video…"_qs);
    choose->click();
    // The click leaves a request in the model instead of opening a dialog itself, so the test can
    // read it back.
    QCOMPARE(model.requests().activePicker(), std::optional(Model::FilePickerKind::media));

    // The library menu beside the button shows only while markers need the video.
    QVERIFY(qobject_cast<Window::LibraryMenu *>(area.libraryMenu()));
    ModelTesting::setOrigin(model, Origin::commentExport);
    // Markers on a browser clip need the video, those on a reference timeline do not. Going back
    // to true shows that the menu returns after being hidden, and leaves the state that the text
    // below expects.
    for (const bool onBrowserClip : {true, false, true}) {
        model.exports().setUseBrowserClip(onBrowserClip);
        QCOMPARE(area.libraryMenu()->isVisibleTo(&area), onBrowserClip);
    }
    QCOMPARE(area.statusText()->text(),
             u"No video selected — choose the video file, or a library so Vellumar can find it."_qs);
    WindowTest::grabForReview(area, u"videoarea-librarymenu"_qs);
}

void VideoAreaTest::timelineAndPictureFollowTheReview_data()
{
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<double>("ratio");
    QTest::newRow("16:9") << qint64(1920) << qint64(1080) << 1920.0 / 1080.0;
    // An unknown height counts as 1, which avoids a division by zero: 1920 / 1 gives 1920.
    QTest::newRow("height unknown") << qint64(1920) << qint64(0) << 1920.0;
    QTest::newRow("portrait") << qint64(1080) << qint64(1920) << 1080.0 / 1920.0;
}

void VideoAreaTest::timelineAndPictureFollowTheReview()
{
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(double, ratio);
    WindowFixture fixture;
    ConverterModel &model = fixture.model();
    // Set before the area is built, so the area must read the source at construction.
    ModelTesting::setSource(model, sourceOf(240, width, height));
    VideoArea area(model);
    area.resize(700, 360);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    // 240 frames at 24 fps: the end timecode is frame 240 itself.
    QCOMPARE(area.startTimecode()->text(), u"00:00:00:00"_qs);
    QCOMPARE(area.endTimecode()->text(), u"00:00:10:00"_qs);
    QCOMPARE(area.markerStrip()->totalFrames(), qint64(240));
    QCOMPARE(area.playerBlock()->aspectRatio(), ratio);
    // The block keeps this height for every ratio; the picture is fitted inside it.
    QCOMPARE(area.playerBlock()->height(), 260);
    const QRect content = area.playerBlock()->contentRect();
    // 16:9 is limited by the height: 260 * 1.78 is about 462 wide, within the 660 available. The
    // ratio of 1920 is limited by the width instead.
    QVERIFY(content.width() <= 700 - 40 && content.height() <= 260);
    // Rounding the height by one pixel shifts the matching width by the ratio, so the tolerance
    // grows with it. At 660 wide and a ratio of 1920 the exact height is about 0.34, and whole
    // pixels cannot come closer.
    QVERIFY(qAbs(content.width() - content.height() * ratio) <= qMax(1.0, ratio));
    // The placeholder takes exactly the place of the picture.
    QCOMPARE(area.placeholder()->geometry(), content);
}

VELLUMAR_WINDOW_TEST_MAIN(VideoAreaTest)
#include "tst_videoarea.moc"
