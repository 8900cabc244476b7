/*
 * Feeds hand-built inputs to Window::sizeForTab and compares the optional result with the expected
 * one. input() fills in the values the cases share, sizing_data() pairs an input with an
 * expectation per row, and sizing() runs once for each row. An empty optional means the window
 * stays as it is; otherwise the result holds the new frame and the height that was aimed for. No
 * widget is created, so the test runs without an application object.
 */
#include "window/tabsizing.h"

#include <QTest>

using Window::TabSizingInput;
using Model::ExportTab;

Q_DECLARE_METATYPE(std::optional<Window::TabSizing>)
Q_DECLARE_METATYPE(TabSizingInput)

namespace {
// A toolbar of 40 pixels: the Final Cut Pro frame is 859 high, every other tab's 827.
constexpr int toolbar = 40;
constexpr int finalCut = 819 + toolbar;
constexpr int other = 787 + toolbar;
const QRect screen(0, 0, 1920, 1080);

// Without lastAimed the case has no earlier sizing to compare with; the moment is a tab switch
// unless a row says otherwise.
TabSizingInput input(ExportTab tab, QRect frame, std::optional<int> lastAimed = std::nullopt,
                     TabSizingInput::Moment moment = TabSizingInput::Moment::tabSwitch)
{
    TabSizingInput in;
    in.moment = moment;
    in.tab = tab;
    in.frame = frame;
    in.nonContentHeight = toolbar;
    in.lastAimedHeight = lastAimed;
    in.visibleArea = screen;
    return in;
}
} // namespace

class TabSizingTest : public QObject
{
    Q_OBJECT

private slots:
    void sizing_data();
    void sizing();
    void noScreen();
};

void TabSizingTest::sizing_data()
{
    QTest::addColumn<TabSizingInput>("in");
    QTest::addColumn<std::optional<Window::TabSizing>>("expected");

    using Window::TabSizing;
    QTest::newRow("Final Cut Pro to another tab shrinks by 32, top kept")
        << input(ExportTab::daVinci, {100, 50, 800, finalCut}, finalCut)
        << std::optional(TabSizing{{100, 50, 800, other}, other});
    QTest::newRow("another tab to Final Cut Pro grows by 32")
        << input(ExportTab::finalCutPro, {100, 50, 800, other}, other)
        << std::optional(TabSizing{{100, 50, 800, finalCut}, finalCut});
    QTest::newRow("between two other tabs nothing moves")
        << input(ExportTab::report, {100, 50, 800, other}, other) << std::optional<TabSizing>();
    // 828 against a target of 827: a difference of one pixel gives no result.
    QTest::newRow("within a pixel counts as there")
        << input(ExportTab::report, {100, 50, 800, other + 1}) << std::optional<TabSizing>();
    // 861 is two pixels off 859 and there is no last aim, yet it is still taken for a standard
    // height and shrunk.
    QTest::newRow("a standard height counts as ours without a last aim")
        << input(ExportTab::subtitles, {100, 50, 800, finalCut + 2})
        << std::optional(TabSizing{{100, 50, 800, other}, other});
    // 950 is neither near the last aim of 859 nor below the target of 827, so the user's height
    // stays.
    QTest::newRow("stretched taller than both keeps its height")
        << input(ExportTab::daVinci, {100, 50, 800, 950}, finalCut) << std::optional<TabSizing>();
    QTest::newRow("stretched taller keeps it on Final Cut Pro too")
        << input(ExportTab::finalCutPro, {100, 50, 800, 950}, other) << std::optional<TabSizing>();
    QTest::newRow("squeezed below the target grows")
        << input(ExportTab::avid, {100, 50, 800, 700}, finalCut)
        << std::optional(TabSizing{{100, 50, 800, other}, other});
    // 902 is no standard height, but it lies within two pixels of the last aim of 900.
    QTest::newRow("where the last sizing left it counts as ours")
        << input(ExportTab::premiere, {100, 50, 800, 902}, 900)
        << std::optional(TabSizing{{100, 50, 800, other}, other});
    // The same 950 that a tab switch keeps is replaced on first show.
    QTest::newRow("a new window is fitted whatever its height")
        << input(ExportTab::webReview, {100, 50, 800, 950}, std::nullopt, TabSizingInput::Moment::firstShow)
        << std::optional(TabSizing{{100, 50, 800, other}, other});
    // 1080 - 400 leaves 680 pixels. The aimed height stays 859, not the shortened 680.
    QTest::newRow("near the bottom: shortened to the visible bottom, top kept")
        << input(ExportTab::finalCutPro, {100, 400, 800, other}, other)
        << std::optional(TabSizing{{100, 400, 800, 680}, finalCut});
    // Just 40 pixels remain below 1040, so the minimum of 100 wins and the frame runs past the
    // bottom.
    QTest::newRow("at the very bottom: never below 100")
        << input(ExportTab::finalCutPro, {100, 1040, 800, other}, other)
        << std::optional(TabSizing{{100, 1040, 800, 100}, finalCut});
    QTest::newRow("top above the visible area moves down")
        << input(ExportTab::daVinci, {100, -60, 800, finalCut}, finalCut)
        << std::optional(TabSizing{{100, 0, 800, other}, other});
    QTest::newRow("squeezed and above the top: moved down and grown")
        << input(ExportTab::finalCutPro, {100, -300, 800, 400})
        << std::optional(TabSizing{{100, 0, 800, finalCut}, finalCut});
    // The order matters: with the top first moved from -60 to 0, 700 pixels are left. Shortening
    // before the move would allow 760, too tall for this screen.
    TabSizingInput small = input(ExportTab::finalCutPro, {100, -60, 800, other}, other);
    small.visibleArea = QRect(0, 0, 1280, 700);
    QTest::newRow("moved down, then shortened to stay on a small screen")
        << small << std::optional(TabSizing{{100, 0, 800, 700}, finalCut});
}

void TabSizingTest::sizing()
{
    QFETCH(TabSizingInput, in);
    QFETCH(std::optional<Window::TabSizing>, expected);
    QCOMPARE(Window::sizeForTab(in), expected);
}

void TabSizingTest::noScreen()
{
    // With a screen this input would shrink to 827, so the empty result comes from the missing
    // visible area alone.
    TabSizingInput in = input(ExportTab::daVinci, {0, 0, 800, finalCut}, finalCut);
    in.visibleArea = std::nullopt;
    QCOMPARE(Window::sizeForTab(in), std::nullopt);
}

QTEST_APPLESS_MAIN(TabSizingTest)
#include "tst_tabsizing.moc"
