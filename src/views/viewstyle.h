#pragma once

// The house style every window shares: one pixel size per text style, colours by role, the
// animation switch and the model-to-control write rule. A size in the layouts is one
// device-independent pixel; fonts are set by pixel size, never by point size, so that a size
// reads the same at every screen density.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSignalBlocker>

class QWidget;

namespace Views {

enum class TextStyle { body, callout, subheadline, caption, headline, title2, title3 };

/// The application font at the style's pixel size and weight (headline and the titles are bold).
[[nodiscard]] QFont font(TextStyle style, const QFont &base = QFont());
[[nodiscard]] int pixelSize(TextStyle style);
/// Gives the widget the style's font.
void applyTextStyle(QWidget *widget, TextStyle style);

enum class Shade { primary, secondary, tertiary, quaternary };

/// The accent colour of the palette (its highlight).
[[nodiscard]] QColor accentColor(const QPalette &palette);
/// The window text colour at the shade's opacity.
[[nodiscard]] QColor shadeColor(const QPalette &palette, Shade shade);
/// The one orange of warnings.
[[nodiscard]] QColor warningColor();
/// The one green of the completed badge.
[[nodiscard]] QColor completedColor();

/// Whether views animate. On unless the style reports a zero animation duration; tests turn
/// it off and assert end states.
[[nodiscard]] bool animationsEnabled();
void setAnimationsEnabled(bool enabled);
/// The length of a message fade, 0 when animations are off.
[[nodiscard]] int fadeDurationMs();
/// Shows or hides the widget; with animations on it fades in or out over a short time. The
/// visibility is the end state at once, so a reader of `isVisible` never waits for the fade.
void setShownAnimated(QWidget *widget, bool shown);

/// Writes a model value into a control only when it differs from what the control holds, with
/// the control's signals blocked, so a model change never comes back as a user edit and an
/// equal value leaves caret and selection alone.
template<typename Control, typename Value, typename Read, typename Write>
void writeIfDifferent(Control *control, const Value &value, Read read, Write write)
{
    if ((control->*read)() == value)
        return;
    const QSignalBlocker blocker(control);
    (control->*write)(value);
}

} // namespace Views
