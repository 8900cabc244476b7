#pragma once

// Symbols by the names the windows use for them ("exclamationmark.triangle.fill",
// "magnifyingglass", ...). Each is an icon of our own, or the freedesktop theme's icon where the
// theme has a fitting one. Every widget that shows a symbol carries its name in the dynamic
// property "symbol", so a test can tell which symbol is shown without comparing pixels.

#include <QColor>
#include <QIcon>
#include <QString>

class QAction;
class QAbstractButton;
class QLabel;
class QObject;

namespace Views {

/// The name of the dynamic property that holds a widget's symbol name.
inline constexpr char symbolProperty[] = "symbol";

/// The symbol drawn in the colour (the palette's text colour when invalid). An unknown name
/// gives a plain dot, so a missing drawing shows up instead of leaving a hole.
[[nodiscard]] QIcon symbolIcon(const QString &name, const QColor &color = QColor());

/// Shows the symbol and records its name on the widget or action.
void setSymbol(QLabel *label, const QString &name, const QColor &color = QColor(), int pixels = 16);
void setSymbol(QAbstractButton *button, const QString &name, const QColor &color = QColor());
void setSymbol(QAction *action, const QString &name, const QColor &color = QColor());

/// The symbol name a widget or action carries, empty when none.
[[nodiscard]] QString symbolOf(const QObject *object);

} // namespace Views
