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

class MenuCommands final : public QObject
{
    Q_OBJECT

public:
    /// What the commands reach outside the model and the windows.
    struct Hooks {
        /// The application's quit request.
        std::function<void()> quit;
        /// Who receives the beta feedback; the item is disabled without one.
        QString feedbackRecipient;
        /// The publisher's web address the About box links to; no link without one.
        QUrl publisher;
        /// The build number, "?" when none was given.
        QString build;
        /// Opens the chosen files; the model's open by default.
        std::function<void(const QStringList &)> openPaths;
    };

    MenuCommands(ConverterModel &model, WindowRegistry &windows, Platform::Updater &updater, Hooks hooks,
                 QObject *parent = nullptr);
    ~MenuCommands() override;

    /// Gives the window a menu bar made of the shared actions.
    void install(QMainWindow &window);
    /// A new menu bar over the shared actions.
    [[nodiscard]] QMenuBar *makeMenuBar(QWidget *parent);

    /// The comment commands the Edit menu shows between its own groups; empty until the
    /// comment list provides them. Set before the windows are made.
    void setCommentCommands(QList<QAction *> rowCommands, QList<QAction *> selectionCommands);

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

private:
    QAction *makeAction(const QString &title, const QKeySequence &keys = {});
    /// Brings up the window the result shows in, then runs the operation on a later turn.
    void onModel(QAction *action, std::function<void(ConverterModel &)> operation);
    void followModel();
    void openFiles(bool video);
    void closeActiveWindow();
    void showAbout();
    void tellUpdate(const Platform::UpdateReport &report);

    ConverterModel &m_model;
    WindowRegistry &m_windows;
    Platform::Updater &m_updater;
    Hooks m_hooks;
    QList<QAction *> m_rowCommands;
    QList<QAction *> m_selectionCommands;
    QPointer<QFileDialog> m_openDialog;
    QPointer<QWidget> m_about;
    std::function<void()> m_openSettings;
};
