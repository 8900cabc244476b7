#pragma once

#include "app/welcomewindow.h"
#include "window/documentwindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ConverterModel;


/// The application's two windows: at most one Welcome window and one Document window. It is
/// the one place that switches between them, following the model's comment set alone: the
/// Document window opens when a comment set appears and the Welcome window then closes; when
/// the Document window has closed (the model reset), the Welcome window comes back. The two are
/// never shown together, and the Document window never without a comment set: one that loses
/// it while open hides until a comment set is back. When the last visible window of any kind
/// has gone, it says so.
class WindowRegistry final : public QObject
{
    Q_OBJECT

public:
    static inline const QString welcomeID = QStringLiteral("Welcome");
    static inline const QString documentID = QStringLiteral("Document");

    WindowRegistry(ConverterModel &model, Window::SaveReview save, QObject *parent = nullptr);
    ~WindowRegistry() override;

    /// Creates the window, or shows, raises and activates it. The Document window needs a
    /// comment set: without one the Welcome window is opened instead.
    void open(const QString &id);
    /// Closes the Welcome window and any dialog it has open, and does so once more on the next
    /// turn of the event loop, for a Welcome window that a pending event brings back, unless
    /// the Document window is no longer up by then.
    void closeWelcomeWindows();
    /// The window model commands act in: "Document" while a comment set is open, else "Welcome".
    [[nodiscard]] QString activeWindowID() const;

    [[nodiscard]] WelcomeWindow *welcomeWindow() const { return m_welcome; }
    [[nodiscard]] Window::DocumentWindow *documentWindow() const { return m_document; }
    /// Whether any window of the application is on screen (minimised counts).
    [[nodiscard]] static bool anyWindowVisible();
    /// Counts the window (Settings, About) among those whose hiding may leave none visible.
    void watch(QWidget &window);

signals:
    /// On the turn after a window closed or hid, no application window was visible.
    void noWindowVisible();
    /// A Welcome or Document window was made; it is shown right after.
    void windowCreated(QMainWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followSource();
    void documentClosed();
    void closeWelcomePass();
    void checkVisibleWindows();
    static void bringUp(QWidget *window);
    /// Keeps a closed window until Qt has deleted it.
    void retire(QWidget *window);

    ConverterModel &m_model;
    Window::SaveReview m_save;
    Window::TabSizingMemory m_sizing;
    QPointer<WelcomeWindow> m_welcome;
    QPointer<Window::DocumentWindow> m_document;
    /// Closed windows, deleted by Qt on a later turn.
    QList<QPointer<QWidget>> m_closed;
    bool m_hadSource = false;
    bool m_visibilityCheckPending = false;
};
