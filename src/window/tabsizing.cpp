#include "window/tabsizing.h"

#include <algorithm>
#include <cstdlib>

namespace Window {

namespace {
// Heights of the content area with the toolbar in place; the Final Cut Pro pane needs 32 more.
constexpr int baseContentHeight = 787;
constexpr int finalCutProExtra = 32;
// A window this close to a standard height counts as sized by us, not by the user.
constexpr int standardHeightSlack = 3;
} // namespace

int contentHeightForTab(Model::ExportTab tab)
{
    return tab == Model::ExportTab::finalCutPro ? baseContentHeight + finalCutProExtra : baseContentHeight;
}

int frameHeightForTab(Model::ExportTab tab, int nonContentHeight)
{
    return contentHeightForTab(tab) + nonContentHeight;
}

std::optional<TabSizing> sizeForTab(const TabSizingInput &input)
{
    const int target = frameHeightForTab(input.tab, input.nonContentHeight);
    const int current = input.frame.height();
    if (std::abs(target - current) <= 1)
        return std::nullopt;

    const auto near = [current](int height) { return std::abs(current - height) < standardHeightSlack; };
    const bool sizedByUs = input.moment == TabSizingInput::Moment::firstShow
        || (input.lastAimedHeight && near(*input.lastAimedHeight))
        || near(frameHeightForTab(Model::ExportTab::webReview, input.nonContentHeight))
        || near(frameHeightForTab(Model::ExportTab::finalCutPro, input.nonContentHeight));
    if (!sizedByUs && current >= target)
        return std::nullopt;

    if (!input.visibleArea)
        return std::nullopt;
    const QRect &visible = *input.visibleArea;

    QRect frame(input.frame.x(), input.frame.y(), input.frame.width(), target);
    // A title bar above the visible area cannot be grabbed: bring the top edge down first, so
    // that the shortening below keeps the whole window on the screen.
    if (frame.y() < visible.y())
        frame.moveTop(visible.y());
    const int visibleBottom = visible.y() + visible.height();
    if (frame.y() + frame.height() > visibleBottom)
        frame.setHeight(std::max(visibleBottom - frame.y(), minimumClampedHeight));
    return TabSizing{frame, target};
}

} // namespace Window
