#pragma once

// Every command of the menu bar, each as one QAction shared by the menu bars of the Welcome
// and the Document window, so each shortcut is registered once. Titles and enablement follow
// the model's signals, so a shortcut always acts on the current state.

#include "platform/updater.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <array>
#include <functional>

class ConverterModel;
class QAction;
class QMainWindow;
class QMenuBar;
class WindowRegistry;

namespace Window {
class CommentCommands;
class DocumentWindow;
} // namespace Window

class MenuCommands final : public QObject
{
    Q_OBJECT

public:
    /// What the commands reach outside the model and the windows.
    struct Hooks {
        /// The application's quit request.
        std::function<void()> quit;
        /// Who receives the beta feedback; the item is hidden without one.
        QString feedbackRecipient;
        /// The publisher's web address the About box links to; no link without one.
        QUrl publisher;
        /// The build number; empty when none was given.
        QString build;
        /// Opens the chosen files; the model's open by default.
        std::function<void(const QStringList &)> openPaths;
        /// Starts the feedback mail in the mail program; the desktop's by default.
        std::function<bool(const QUrl &)> composeMail;
    };

    MenuCommands(ConverterModel &model, WindowRegistry &windows, Platform::Updater &updater, Hooks hooks,
                 QObject *parent = nullptr);
    ~MenuCommands() override;

    /// Gives the window a menu bar made of the shared actions: every window shows the same
    /// items in the same states.
    void install(QMainWindow &window);
    /// A new menu bar over the shared actions.
    [[nodiscard]] QMenuBar *makeMenuBar(QWidget *parent);
    /// Gives a window without a menu bar (Settings, About, Help) the menu's keys, and Escape to
    /// close it; the registry counts it among the windows whose closing may end the application.
    void adopt(QWidget &window);
    /// Every action the menu bar carries, the comment commands included.
    [[nodiscard]] QList<QAction *> actions() const;
    /// The comment commands of the Edit menu, acting on the selected comment.
    [[nodiscard]] Window::CommentCommands &commentCommands() const { return *m_comments; }

    /// Opens the Settings window; the item is disabled until one is set.
    void setSettingsOpener(std::function<void()> opener);

    /// The Open… dialog of the menu, while it is up.
    [[nodiscard]] QFileDialog *openDialog() const { return m_openDialog; }

    QAction *newComment = nullptr;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *saveAs = nullptr;
    QAction *exportTab = nullptr;
    QAction *share = nullptr;
    QAction *openVideo = nullptr;
    QAction *importReply = nullptr;
    QAction *chooseColumns = nullptr;
    QAction *closeWindow = nullptr;
    QAction *quit = nullptr;
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    /// Edit ▸ Delete: the Delete key's command, for the comment list while it has the focus.
    QAction *deleteSelection = nullptr;
    QAction *findInComments = nullptr;
    QAction *settings = nullptr;
    QAction *toggleComments = nullptr;
    /// Final Cut Pro to PDF Report, in tab order (Ctrl+1 to Ctrl+6).
    std::array<QAction *, 6> exportFormats{};
    QAction *showWelcome = nullptr;
    QAction *help = nullptr;
    QAction *feedback = nullptr;
    QAction *checkForUpdates = nullptr;
    QAction *about = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int activationWaitMs = 500;

    QAction *makeAction(const QString &name, const QString &title, const QKeySequence &keys = {});
    /// Brings up the window the result shows in, then runs the operation on a later turn.
    void onModel(QAction *action, std::function<void(ConverterModel &)> operation);
    /// Runs `run` on a later turn once the window is the active one, or after a short wait.
    void whenInFront(QWidget *window, std::function<void()> run);
    void followModel();
    void openFiles(bool video);
    void closeActiveWindow();
    void showAbout();
    void sendFeedback();
    void tellUpdate(const Platform::UpdateReport &report);
    /// The selected comment's delete, while the focus is in the Document window's comment list.
    [[nodiscard]] QAction *focusedListDelete() const;
    void followFocus();

    ConverterModel &m_model;
    WindowRegistry &m_windows;
    Platform::Updater &m_updater;
    Hooks m_hooks;
    QPointer<Window::DocumentWindow> m_document;
    Window::CommentCommands *m_comments = nullptr;
    QPointer<QFileDialog> m_openDialog;
    QPointer<QWidget> m_about;
    std::function<void()> m_openSettings;
};
