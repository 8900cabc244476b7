#pragma once

#include "window/pickerrequest.h"

#include <QDir>
#include <QToolButton>

class QLabel;
class QMenu;
class QProgressBar;

namespace Model {
class LibraryLookup;
}

namespace Window {

class ElidingLabel;

/// The Final Cut Pro library menu: a button whose label shows the chosen library (or an orange
/// prompt to choose one), with a busy indicator in front while the library is scanned. Its
/// menu, rebuilt each time it is about to show, lists the discovered libraries and the two ways
/// to look elsewhere. Choosing goes through the library lookup, which stores the choice; looking
/// elsewhere asks for a picker.
class LibraryMenu final : public QToolButton
{
    Q_OBJECT

public:
    LibraryMenu(Model::LibraryLookup &library, PickerRequest askForPicker, QWidget *parent = nullptr);

    /// A library's menu text: its name without the extension, then the folder holding it with
    /// the home folder written "~" ("Spring Cut — ~/Movies").
    [[nodiscard]] static QString itemTitle(const QString &library, const QString &home = QDir::homePath());

    [[nodiscard]] QMenu *libraryMenu() const { return m_menu; }
    [[nodiscard]] QProgressBar *busyIndicator() const { return m_busy; }
    [[nodiscard]] QLabel *symbolLabel() const { return m_symbol; }
    [[nodiscard]] ElidingLabel *nameLabel() const { return m_name; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildMenu();
    void syncLabel();

    Model::LibraryLookup &m_library;
    PickerRequest m_askForPicker;
    QMenu *m_menu;
    QProgressBar *m_busy;
    QLabel *m_symbol;
    ElidingLabel *m_name;
};

} // namespace Window
