#pragma once

#include "model/modeltypes.h"

#include <QRect>

#include <optional>

// The Document window's height follows the export tab: the Final Cut Pro pane is taller than
// the others. The rule is kept free of widgets so that every case of it can be checked with
// plain numbers; the window only measures itself and applies the result.
namespace Window {

/// The content height (below the menu bar and the toolbar) that a tab asks for, in pixels.
[[nodiscard]] int contentHeightForTab(Model::ExportTab tab);

/// What the rule needs to know about the window and its screen. Rectangles are window frames
/// in screen coordinates, y pointing down.
struct TabSizingInput {
    /// A window's first sizing fits it whatever its height: that height is our default, not
    /// the user's choice.
    enum class Moment { firstShow, tabSwitch };

    Moment moment = Moment::tabSwitch;
    Model::ExportTab tab = Model::ExportTab::finalCutPro;
    QRect frame;
    /// The frame's height minus the content area's height, measured on the live window.
    int nonContentHeight = 0;
    /// The frame height the previous sizing aimed for, if any sizing ran before.
    std::optional<int> lastAimedHeight;
    /// The screen's available area; none when the window is on no screen.
    std::optional<QRect> visibleArea;
};

struct TabSizing {
    QRect frame;
    /// The height to remember as the last one aimed for: the unclamped target.
    int aimedHeight = 0;

    bool operator==(const TabSizing &) const = default;
};

/// The smallest height a clamped window keeps.
inline constexpr int minimumClampedHeight = 100;

/// The frame height a tab asks for with this much non-content height.
[[nodiscard]] int frameHeightForTab(Model::ExportTab tab, int nonContentHeight);

/// The new frame for the tab, keeping the top edge; none when the window stays as it is: it
/// is within a pixel of the target, the user has sized it (on a tab switch, it is taller than
/// the target and near neither standard height nor where the last sizing left it), or there is no screen.
[[nodiscard]] std::optional<TabSizing> sizeForTab(const TabSizingInput &input);

} // namespace Window
