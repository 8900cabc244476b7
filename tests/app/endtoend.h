#pragma once

// The whole application in the test's own process, driven only as a user drives it: keys and
// clicks on its real windows, Qt's own file dialogs, real dialogs and alerts, the real player.
// Only what would leave the process is captured: the desktop's "open this" calls, and the end
// of the process itself. Every wait is on the application's own state, never on a clock.

#include "windowfixture.h"
#include "app/vellumarapp.h"
#include "views/windowdialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace EndToEnd {

/// Files the application hands to the desktop go to its default handler, as main does it.
class DesktopWorkspace final : public Model::Workspace
{
public:
    bool openInDefaultApplication(const QString &path) override;
};

/// The application as main makes it, with its settings, temporary files and media roots inside
/// a temporary folder, and without sound (the test machine has no sound device).
class Application
{
public:
    Application();
    ~Application();

    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    /// Opens the Welcome window and waits until it is on screen and active.
    [[nodiscard]] bool start();

    /// Drops the files on the Welcome window and waits until the Document window has taken
    /// over and is active.
    [[nodiscard]] bool dropOnWelcome(const QStringList &paths);
    /// Waits until the Document window has taken over and is active, answering what the open
    /// of a comment export asks on the way as a user without a video answers it.
    [[nodiscard]] bool waitForDocument();

    [[nodiscard]] VellumarApp &app() { return *m_app; }
    [[nodiscard]] ConverterModel &model() { return m_app->model(); }
    [[nodiscard]] QWidget *welcomeWindow() const;
    [[nodiscard]] QWidget *documentWindow() const;
    /// A path inside the test's own temporary folder.
    [[nodiscard]] QString path(const QString &name) const { return m_folder.filePath(name); }

    /// How many times the application ended its process (the default end leaves the event
    /// loop with status 0; here it is counted instead, so the test can go on).
    [[nodiscard]] int quits() const { return m_quits; }

    /// The desktop's "open this file or folder" calls.
    DesktopCapture desktop;
    /// Every gate is open unless a test closes one.
    Model::JobGates gates;

private:
    QTemporaryDir m_folder;
    WindowDialogs m_dialogs;
    DesktopWorkspace m_workspace;
    Model::MediaLayerBackend m_media{PlayerOutputs{PlayerOutputs::Video::rendered, PlayerOutputs::Audio::none}};
    std::unique_ptr<VellumarApp> m_app;
    int m_quits = 0;
};

/// Waits until the condition holds, turning the event loop; false after the time-out.
[[nodiscard]] bool waitFor(const std::function<bool()> &condition, int milliseconds = 30000);

/// The visible top-level window with this object name, if any.
[[nodiscard]] QWidget *visibleWindow(const QString &objectName);
/// The visible, active window of the application, waited for; null when none becomes active.
[[nodiscard]] QWidget *activeWindow();
/// The visible file dialog (Qt's own), waited for; null when none comes up.
[[nodiscard]] QFileDialog *fileDialog();
/// The visible message box with this object name (any when empty), waited for.
[[nodiscard]] QMessageBox *messageBox(const QString &objectName = {});

/// Xvfb runs without a window manager, so nothing gives the focus back to a window when the
/// dialog in front of it closes: this does what the window manager would, and waits for it.
[[nodiscard]] bool focusReturnsTo(QWidget *window);

/// Presses a key as the keyboard does: on the focused control of the active window.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Presses a key on the active window itself, as the window system delivers it: the
/// application's own key filters (the player keys) see it before the focused control.
void pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Types text into the focused control of the active window.
void type(const QString &text);

/// Drops the files on the widget as the window system delivers a drag from the file manager:
/// enter, move, drop at its centre. Whether the drop was taken.
bool dropFiles(QWidget *widget, const QStringList &paths);

/// Opens the combo box's list with a click, moves to the item with this text with the arrow
/// keys and takes it with Return; true once the list has closed on it.
[[nodiscard]] bool chooseInComboBox(QComboBox *box, const QString &text);

/// Types the path into the dialog's file name field, replacing what it proposed, and presses
/// Return; true once the dialog has closed.
[[nodiscard]] bool chooseInFileDialog(QFileDialog *dialog, const QString &path);

/// Saves a picture of every visible window (and of the extra widgets) as
/// <step>-<object name>.png in the test's picture folder: $VELLUMAR_GRAB_DIR when set, else
/// pictures/<test>/ in the working folder.
void grabWindows(const QString &step, const QList<QWidget *> &extra = {});

} // namespace EndToEnd
