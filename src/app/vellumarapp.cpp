#include "app/vellumarapp.h"

#include "app/welcomewindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#ifndef VELLUMAR_VERSION
#define VELLUMAR_VERSION ""
#endif
#ifndef VELLUMAR_BUILD_NUMBER
#define VELLUMAR_BUILD_NUMBER ""
#endif

namespace {

/// The model's save: to the document file, else through the save dialog.
template<typename DocumentModel>
void saveWithModel(DocumentModel &model, std::function<void(bool)> done)
{
    if constexpr (requires { model.save(done); }) {
        model.save(std::move(done));
    } else {
        // A model without document saving cannot keep the comments: say so, and stay.
        model.setErrorMessage(VellumarApp::tr("Saving failed: documents cannot be saved in this version."));
        done(false);
    }
}

} // namespace

VellumarApp::VellumarApp(Model::ModelInputs inputs, Model::ModelSeams seams, Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    if (!m_hooks.save)
        m_hooks.save = [](ConverterModel &model, std::function<void(bool)> done) { saveWithModel(model, std::move(done)); };
    if (!m_hooks.quit)
        m_hooks.quit = [] { QCoreApplication::exit(0); };

    // The application ends itself, a turn after its last window went, so that switching
    // between the two windows never ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_model = std::make_unique<ConverterModel>(std::move(inputs), seams);
    m_updates = std::make_unique<StoredUpdateSetting>(m_model->inputs().settings);
    m_windows = std::make_unique<WindowRegistry>(
        *m_model, [this](std::function<void(bool)> done) { saveReview(std::move(done)); });
    connect(m_windows.get(), &WindowRegistry::noWindowVisible, this, [this] { requestQuit(); });
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, &VellumarApp::commitData);
}

VellumarApp::~VellumarApp()
{
    delete m_quitQuestion.data();
    delete m_settings.data();
    // The windows go before the model they show.
    m_windows.reset();
}

void VellumarApp::applyIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Vellumar"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLUMAR_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellumar"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tarvo.Vellumar"));
}

QString VellumarApp::buildNumber()
{
    const QString build = QStringLiteral(VELLUMAR_BUILD_NUMBER);
    return build.isEmpty() ? QStringLiteral("?") : build;
}

void VellumarApp::start()
{
    m_windows->open(WindowRegistry::welcomeID);
}

void VellumarApp::showSettings()
{
    if (!m_settings) {
        m_settings = new SettingsWindow(*m_model, *m_updates);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void VellumarApp::setUpdates(std::unique_ptr<AutomaticUpdates> updates)
{
    // The window shows the updater it was made with.
    delete m_settings.data();
    m_updates = std::move(updates);
}

void VellumarApp::saveReview(std::function<void(bool)> done)
{
    m_hooks.save(*m_model, std::move(done));
}

bool VellumarApp::requestQuit()
{
    if (!m_model->hasUnsavedChanges()) {
        m_hooks.quit();
        return true;
    }
    if (m_isHandlingTermination)
        return false;
    m_isHandlingTermination = true;
    m_quitQuestion = Window::askToSaveComments(questionWindow(), tr("Save the comments before quitting?"),
                                               [app = QPointer(this)](Window::SaveAnswer answer) {
                                                   if (app)
                                                       app->answerQuitQuestion(answer);
                                               });
    return true;
}

QWidget *VellumarApp::questionWindow() const
{
    const QList<QWidget *> ours{m_windows->documentWindow(), m_windows->welcomeWindow()};
    if (QWidget *active = QApplication::activeWindow(); active && ours.contains(active))
        return active;
    for (QWidget *window : ours) {
        if (window && window->isVisible() && !window->isMinimized())
            return window;
    }
    // Unsaved comments are asked about on their own window, even when it is out of sight.
    for (QWidget *window : ours) {
        if (window) {
            window->showNormal();
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    return nullptr;
}

void VellumarApp::answerQuitQuestion(Window::SaveAnswer answer)
{
    m_isHandlingTermination = false;
    switch (answer) {
    case Window::SaveAnswer::save:
        saveReview([app = QPointer(this)](bool saved) {
            if (!app)
                return;
            if (saved)
                app->m_hooks.quit();
            else
                app->keepReachable();
        });
        break;
    case Window::SaveAnswer::dontSave:
        m_hooks.quit();
        break;
    case Window::SaveAnswer::cancel:
        keepReachable();
        break;
    }
}

void VellumarApp::keepReachable()
{
    // A process without a window cannot be reached on this desktop: the application stays,
    // so one of its windows must be up.
    if (!WindowRegistry::anyWindowVisible())
        m_windows->open(m_windows->activeWindowID());
}

void VellumarApp::commitData(QSessionManager &manager)
{
    if (!m_model->hasUnsavedChanges() || !manager.allowsInteraction())
        return;
    // The question cannot hold the session's end open without a nested event loop: the logout
    // is cancelled, and the answer ends the application itself.
    manager.release();
    manager.cancel();
    requestQuit();
}
