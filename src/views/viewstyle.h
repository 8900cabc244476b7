#pragma once

// The house rules every window follows.
// - A layout size is one device-independent pixel. Fonts are set by pixel size through
//   `font(TextStyle)`, never by point size (a point size comes out a third larger at 96 dpi).
// - Colours by role: `accentColor`, the shades of the window text, one warning orange, one
//   completed green.
// - Symbols through symbols.h; a widget showing one carries its name in the "symbol" property.
// - Animations are short fades behind `animationsEnabled`; tests turn them off and check end states.
// - Own texts through tr() with the English source; values as %1, %2 with arg(), integers as
//   plain digits; typographic characters (’ “ ” … — · →) kept. Keys are named the way
//   QKeySequence writes them ("Ctrl+Shift+E").
// - Accessibility labels are accessible names; controls that tests or automation look up have
//   object names.
// - Binding: the model notifies, the view re-reads and writes a control only when the value
//   differs (`writeIfDifferent`); user edits go back through user-only signals (textEdited,
//   activated, clicked). A control never writes a normalised value back.
// - A dialog the model asks for is window-modal (`open()`, never `exec()`), lives exactly while
//   its model property holds, and every way of closing it clears that property (dialogrules.h).
// - One QAction per key sequence: a button or context entry repeating a menu command triggers
//   the menu's action (QToolButton::setDefaultAction) and registers no shortcut of its own.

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
/// The style's font in the monospaced design, for timecodes and frame numbers.
[[nodiscard]] QFont monospacedFont(TextStyle style, const QFont &base = QFont());
/// Gives the widget the style's font.
void applyTextStyle(QWidget *widget, TextStyle style);

enum class Shade { primary, secondary, tertiary, quaternary };

/// The accent colour of the palette (its highlight).
[[nodiscard]] QColor accentColor(const QPalette &palette);
/// The window text colour at the shade's opacity.
[[nodiscard]] QColor shadeColor(const QPalette &palette, Shade shade);
/// Gives the widget's text the colour (its palette's window text).
void applyTextColor(QWidget *widget, const QColor &color);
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
