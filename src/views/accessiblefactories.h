#pragma once

// What assistive technology is told about the application's own widgets. An interface is made
// the first time a widget is asked for (a widget that names itself asks) and kept for the
// widget's life, so the factories go in before the first widget of the application is built.

#include <QAccessibleInterface>
#include <QString>

namespace Views {

/// Installs the factories of this layer: the marker strip, the player's sliders, and combo
/// boxes that keep the name they are given. Once per process; later calls do nothing.
void installAccessibleFactories();

/// A read-only text interface over one line: how a screen reader reads the value of a control
/// whose name says what it is (a menu's choice, a readout's time).
class ReadOnlyAccessibleText : public QAccessibleTextInterface
{
public:
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override;
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override;

protected:
    [[nodiscard]] virtual QString shownText() const = 0;
};

} // namespace Views
