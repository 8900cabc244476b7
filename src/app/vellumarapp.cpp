#include "app/vellumarapp.h"

#include "app/iconpixels.h"
#include "app/welcomewindow.h"
#include "model/convertermodel.h"
#include "views/textfields.h"

#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <utility>

// Resources of a static library are linked in only when something names their initializer,
// from the global namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(appicon);
}

#ifndef VELLUMAR_VERSION
#define VELLUMAR_VERSION ""
#endif
#ifndef VELLUMAR_FEEDBACK_ADDRESS
#define VELLUMAR_FEEDBACK_ADDRESS ""
#endif
#ifndef VELLUMAR_PUBLISHER_URL
#define VELLUMAR_PUBLISHER_URL ""
#endif
#ifndef VELLUMAR_BUILD_NUMBER
#define VELLUMAR_BUILD_NUMBER ""
#endif

VellumarApp::VellumarApp(Model::ModelInputs inputs, Model::ModelSeams seams, Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    if (!m_hooks.save)
        m_hooks.save = [](ConverterModel &model, std::function<void(bool)> done) { model.save(std::move(done)); };
    if (!m_hooks.quit)
        m_hooks.quit = [] { QCoreApplication::exit(0); };

    // The application ends itself, a turn after its last window went, so that switching
    // between the two windows never ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Every window shows it, unless it sets one of its own. The small pictures, which a window's
    // frame shows, come first; reading all four held the first window back. The large ones,
    // for task switchers, follow on the first turn of the event loop, once it shows.
    QGuiApplication::setWindowIcon(icon(32));
    QTimer::singleShot(0, this, [] { QGuiApplication::setWindowIcon(icon()); });
    // Menu keys reach the menus while a text field has the focus.
    qApp->installEventFilter(new Views::MenuKeysFirst(this));
    const Distribution distribution = m_hooks.distribution.value_or(Distribution::fromBuild());
    m_updater = std::make_unique<Platform::Updater>(distribution.updateFeed, QCoreApplication::applicationVersion(),
                                                    inputs.settings);
    m_model = std::make_unique<ConverterModel>(std::move(inputs), seams);
    m_updates = std::make_unique<UpdaterControl>(*m_updater);
    m_windows = std::make_unique<WindowRegistry>(
        *m_model, [this](std::function<void(bool)> done) { saveReview(std::move(done)); });
    m_playerKeys = std::make_unique<PlayerKeys>(*m_model, [this](const QWindow *window) { return isMainWindow(window); });
    connect(m_windows.get(), &WindowRegistry::noWindowVisible, this, [this] { requestQuit(); });
    m_commands = std::make_unique<MenuCommands>(
        *m_model, *m_windows, *m_updater,
        MenuCommands::Hooks{[this] { requestQuit(); }, distribution.feedbackRecipient, distribution.publisher,
                            buildNumber(), {}, m_hooks.composeMail});
    m_commands->setSettingsOpener([this] { showSettings(); });
    connect(m_windows.get(), &WindowRegistry::windowCreated, this,
            [this](QMainWindow *window) { m_commands->install(*window); });
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, &VellumarApp::commitData);
}

VellumarApp::~VellumarApp()
{
    delete m_quitQuestion.data();
    m_playerKeys.reset();
    delete m_settings.data();
    // The windows go before the model they show, and before the menu actions they carry.
    m_windows.reset();
    m_commands.reset();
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
    return QStringLiteral(VELLUMAR_BUILD_NUMBER);
}

namespace {

/// The icon's picture of `size` pixels.
QImage iconPicture(int size)
{
    // The small ones, which the first window's frame takes, are pixels ready to show.
    if (size == 16 || size == 32) {
        const std::uint32_t *pixels = size == 16 ? App::IconPixels::icon16 : App::IconPixels::icon32;
        return QImage(reinterpret_cast<const uchar *>(pixels), size, size, QImage::Format_ARGB32_Premultiplied);
    }
    // Read as PNG by name: a reader left to find the format itself loads every image format
    // plugin (and the SVG library) to ask each, before the first window.
    QImageReader reader(QStringLiteral(":/icons/com.tarvo.Vellumar-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QIcon VellumarApp::icon(int largest)
{
    initIconResources();
    // The drawing (desktop/com.tarvo.Vellumar.svg) rendered at the sizes the window system
    // asks of a scalable icon: drawing it at start loaded the SVG plugins and rendered four
    // times before the first window could show.
    QIcon icon;
    for (const int size : iconSizes) {
        if (size > largest)
            break;
        icon.addPixmap(QPixmap::fromImage(iconPicture(size)));
    }
    return icon;
}

VellumarApp::Distribution VellumarApp::Distribution::fromBuild()
{
    return {Platform::Updater::configuredFeed(), QStringLiteral(VELLUMAR_FEEDBACK_ADDRESS),
            QUrl(QStringLiteral(VELLUMAR_PUBLISHER_URL))};
}

void VellumarApp::start()
{
    m_windows->open(WindowRegistry::welcomeID);
    // The files of the launch open once the Welcome window is up, as later ones do; files a
    // later launch hands over until then wait behind them. The launch's update check, which
    // loads the network module, waits for the window too.
    QTimer::singleShot(0, this, [this] {
        m_hasShownWindow = true;
        if (!m_waitingFiles.isEmpty())
            openFiles(std::exchange(m_waitingFiles, {}));
        m_updater->start();
    });
}

void VellumarApp::openFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (!m_hasShownWindow) {
        m_waitingFiles += paths;
        return;
    }
    m_model->open(paths);
    m_windows->open(m_windows->activeWindowID());
}

void VellumarApp::reopen()
{
    // Before the first window the launch brings up the Welcome window by itself.
    if (!m_hasShownWindow)
        return;
    for (QWidget *window : {static_cast<QWidget *>(m_windows->documentWindow()), static_cast<QWidget *>(m_windows->welcomeWindow())}) {
        if (window && window->isVisible()) {
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
            return;
        }
    }
    m_windows->open(m_windows->activeWindowID());
}

bool VellumarApp::isMainWindow(const QWindow *window) const
{
    const QWidget *welcome = m_windows->welcomeWindow();
    const QWidget *document = m_windows->documentWindow();
    return window && ((welcome && welcome->windowHandle() == window) || (document && document->windowHandle() == window));
}

void VellumarApp::showSettings()
{
    if (!m_settings) {
        m_settings = new SettingsWindow(*m_model, *m_updates);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        m_commands->adopt(*m_settings);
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
    // Unsaved comments are asked about on their own window, even when it is out of sight: the
    // Document window while it has a comment set, else the Welcome window.
    const QString id = m_windows->activeWindowID();
    m_windows->open(id);
    return id == WindowRegistry::documentID ? static_cast<QWidget *>(m_windows->documentWindow())
                                            : m_windows->welcomeWindow();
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
