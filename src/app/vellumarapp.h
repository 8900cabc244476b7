#pragma once

#include "app/automaticupdates.h"
#include "app/menucommands.h"
#include "app/playerkeys.h"
#include "app/settingswindow.h"
#include "app/windowregistry.h"
#include "model/modelinputs.h"
#include "model/seams.h"
#include "window/savequestion.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <iterator>
#include <memory>

class ConverterModel;
class QSessionManager;

/// The application: it owns the one model and the window registry, and decides when the
/// process ends. Create it after the QApplication; it creates no window until `start`.
class VellumarApp final : public QObject
{
    Q_OBJECT

public:
    /// Addresses the build is configured with; all empty by default.
    struct Distribution {
        QUrl updateFeed;
        QString feedbackRecipient;
        QUrl publisher;
        [[nodiscard]] static Distribution fromBuild();
    };

    /// How the application saves and ends; tests replace both.
    struct Hooks {
        /// Saves the open review of this model. The default is the model's own save.
        std::function<void(ConverterModel &, std::function<void(bool)>)> save;
        /// Ends the process. The default leaves the event loop.
        std::function<void()> quit;
        /// The update feed, feedback recipient and publisher address; the build's by default.
        std::optional<Distribution> distribution;
        /// Starts the feedback mail in the mail program; the desktop's by default.
        std::function<bool(const QUrl &)> composeMail;
    };

    /// The model reads its settings here and starts its library lookup in the background.
    VellumarApp(Model::ModelInputs inputs, Model::ModelSeams seams, Hooks hooks = {}, QObject *parent = nullptr);
    ~VellumarApp() override;

    /// The identity every launch carries: organisation, name, version, build and desktop file.
    static void applyIdentity();
    /// The build number given at configure time; empty when none was.
    [[nodiscard]] static QString buildNumber();
    /// The pixel sizes the icon holds, each drawn for its size.
    static constexpr int iconSizes[] = {16, 32, 64, 128};
    /// The application's icon (the desktop entry's), for every window and the About box; with
    /// its pictures up to `largest` pixels only, when given.
    [[nodiscard]] static QIcon icon(int largest = iconSizes[std::size(iconSizes) - 1]);

    /// Opens the Welcome window, the only window of a launch; once it is up, the files handed
    /// over so far, then the launch's update check when automatic checks are on.
    void start();

    /// Files from the desktop (the launch's arguments or a later launch's): all go to the
    /// model's open in the order given, then the window the registry shows comes to the front.
    /// Before the Welcome window has been shown they wait for it.
    void openFiles(const QStringList &paths);
    /// A later launch without files: brings the visible application window to the front, or
    /// shows the Document window while a comment set is open, else the Welcome window.
    void reopen();

    /// Quits, asking first when unsaved comments would be lost. A request while the question
    /// is up is refused (false); otherwise true, whether it quit at once or asked.
    bool requestQuit();
    /// The question of a quit in progress, if one is up.
    [[nodiscard]] QWidget *quitQuestion() const { return m_quitQuestion; }

    [[nodiscard]] ConverterModel &model() { return *m_model; }
    [[nodiscard]] WindowRegistry &windows() { return *m_windows; }
    [[nodiscard]] Platform::Updater &updater() { return *m_updater; }
    [[nodiscard]] MenuCommands &commands() { return *m_commands; }

    /// Opens the one Settings window, or brings it to the front (Edit ▸ Settings…).
    void showSettings();
    [[nodiscard]] SettingsWindow *settingsWindow() const { return m_settings; }
    /// What the Updates settings show: the application's update checker unless replaced.
    void setUpdates(std::unique_ptr<AutomaticUpdates> updates);
    [[nodiscard]] AutomaticUpdates &updates() { return *m_updates; }

private:
    /// The desktop is ending the session: ask, when it lets us, as for any quit.
    void commitData(QSessionManager &manager);
    /// The window the quit question appears on: the active one, else a visible one, else the
    /// Document window brought back from minimised or hidden; none without any window.
    [[nodiscard]] QWidget *questionWindow() const;
    void answerQuitQuestion(Window::SaveAnswer answer);
    /// After a quit that did not happen: brings a window up when none is visible.
    void keepReachable();
    void saveReview(std::function<void(bool)> done);
    [[nodiscard]] bool isMainWindow(const QWindow *window) const;

    QStringList m_waitingFiles;
    bool m_hasShownWindow = false;

    Hooks m_hooks;
    std::unique_ptr<ConverterModel> m_model;
    std::unique_ptr<WindowRegistry> m_windows;
    std::unique_ptr<Platform::Updater> m_updater;
    std::unique_ptr<MenuCommands> m_commands;
    std::unique_ptr<PlayerKeys> m_playerKeys;
    std::unique_ptr<AutomaticUpdates> m_updates;
    QPointer<SettingsWindow> m_settings;
    QPointer<QWidget> m_quitQuestion;
    bool m_isHandlingTermination = false;
};
