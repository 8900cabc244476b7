#include "app/windowregistry.h"

#include "app/welcomewindow.h"
#include "model/convertermodel.h"
#include "model/windowrequests.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

WindowRegistry::WindowRegistry(ConverterModel &model, Window::SaveReview save, QObject *parent)
    : QObject(parent), m_model(model), m_save(std::move(save)), m_hadSource(model.hasSource())
{
    connect(&m_model, &ConverterModel::sourceChanged, this, &WindowRegistry::followSource);
}

WindowRegistry::~WindowRegistry()
{
    // Windows are deleted with the registry, before the model they show goes away; so are
    // closed ones whose deletion is still pending when the event loop has ended.
    m_closed << m_document.data() << m_welcome.data();
    for (const QPointer<QWidget> &window : std::as_const(m_closed))
        delete window.data();
}

QString WindowRegistry::activeWindowID() const
{
    return m_model.hasSource() ? documentID : welcomeID;
}

void WindowRegistry::open(const QString &id)
{
    if (id == documentID && m_model.hasSource()) {
        if (!m_document) {
            m_document = new Window::DocumentWindow(m_model, m_save, m_sizing);
            m_document->setAttribute(Qt::WA_DeleteOnClose);
            m_document->installEventFilter(this);
            connect(m_document, &Window::DocumentWindow::closed, this, &WindowRegistry::documentClosed);
            emit windowCreated(m_document);
        }
        bringUp(m_document);
        return;
    }
    if (!m_welcome) {
        m_welcome = new WelcomeWindow(m_model);
        m_welcome->setAttribute(Qt::WA_DeleteOnClose);
        m_welcome->installEventFilter(this);
        // A closed window is gone for the registry at once, though Qt deletes it later.
        connect(m_welcome, &WelcomeWindow::closed, this, [this] {
            retire(m_welcome.data());
            m_welcome = nullptr;
        });
        emit windowCreated(m_welcome);
    }
    bringUp(m_welcome);
}

void WindowRegistry::retire(QWidget *window)
{
    m_closed.removeIf([](const QPointer<QWidget> &gone) { return gone.isNull(); });
    m_closed.append(window);
}

void WindowRegistry::bringUp(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void WindowRegistry::closeWelcomeWindows()
{
    closeWelcomePass();
    QTimer::singleShot(0, this, [this] {
        // A Welcome window opened since then because the Document window closed is the only
        // window left: closing it would end the application.
        if (m_document && m_document->isVisible())
            closeWelcomePass();
    });
}

void WindowRegistry::closeWelcomePass()
{
    if (!m_welcome)
        return;
    // A dialog of the Welcome window (a file dialog, the help) goes with it; closing it lets it
    // report its end, so nothing it stands for stays pending in the model.
    const QList<QWidget *> children = m_welcome->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    WelcomeWindow *welcome = m_welcome;
    welcome->hide();
    welcome->close();
}

void WindowRegistry::followSource()
{
    const bool hasSource = m_model.hasSource();
    const bool appeared = hasSource && !m_hadSource;
    m_hadSource = hasSource;
    // The Document window comes up before the Welcome window goes, so some window is always
    // on screen.
    if (appeared) {
        open(documentID);
        closeWelcomeWindows();
        return;
    }
    // A comment set that goes away while the Document window is up (a re-read that fails)
    // leaves the model's state for it to come back to: the window only hides, and the Welcome
    // window shows the error meanwhile. A closing window resets the model and goes by itself.
    if (!hasSource && m_document && m_document->isVisible() && !m_model.requests().isClosingWindow()) {
        open(welcomeID);
        m_document->hide();
    }
}

void WindowRegistry::documentClosed()
{
    retire(m_document.data());
    m_document = nullptr;
    if (!m_model.hasSource())
        open(welcomeID);
}

bool WindowRegistry::anyWindowVisible()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *window) {
        const Qt::WindowType type = window->windowType();
        return window->isVisible() && (type == Qt::Window || type == Qt::Dialog);
    });
}

void WindowRegistry::watch(QWidget &window)
{
    window.installEventFilter(this);
}

bool WindowRegistry::eventFilter(QObject *watched, QEvent *event)
{
    // Quitting waits for the next turn: a window switch hides one window before, or just
    // after, it shows the other.
    if (event->type() == QEvent::Hide && !m_visibilityCheckPending) {
        m_visibilityCheckPending = true;
        QTimer::singleShot(0, this, &WindowRegistry::checkVisibleWindows);
    }
    return QObject::eventFilter(watched, event);
}

void WindowRegistry::checkVisibleWindows()
{
    m_visibilityCheckPending = false;
    if (!anyWindowVisible())
        emit noWindowVisible();
}
