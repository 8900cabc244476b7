#include "window/documentwindow.h"

#include "model/convertermodel.h"
#include "views/viewstyle.h"

#include <QCloseEvent>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolBar>

namespace Window {

namespace {
// The window's default size before it is fitted to its tab.
constexpr QSize defaultSize(780, 821);
constexpr int resizeMilliseconds = 280;

/// A Wayland window cannot place itself: only its size can be set.
bool canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

DocumentWindow::DocumentWindow(ConverterModel &model, SaveReview save, TabSizingMemory &memory, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_save(std::move(save)), m_memory(memory)
{
    setObjectName(QStringLiteral("Document"));
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("documentToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("documentContent"));
    setCentralWidget(content);
    resize(defaultSize);

    const auto title = [this] { updateTitle(); };
    connect(&m_model, &ConverterModel::documentNameChanged, this, title);
    connect(&m_model, &ConverterModel::fileNameChanged, this, title);
    connect(&m_model, &ConverterModel::sourceChanged, this, title);
    connect(&m_model, &ConverterModel::hasUnsavedChangesChanged, this, title);
    connect(&m_model, &ConverterModel::documentURLChanged, this, [this] { updateFilePath(); });
    connect(&m_model, &ConverterModel::mediaChanged, this, [this] { updateFilePath(); });
    connect(&m_model, &ConverterModel::selectedTabChanged, this, [this] { syncTab(); });
    updateTitle();
    updateFilePath();
}

DocumentWindow::~DocumentWindow() = default;

bool DocumentWindow::isResizing() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void DocumentWindow::updateTitle()
{
    QString name = QStringLiteral("Vellumar");
    if (const std::optional<QString> document = m_model.documentName())
        name = *document;
    else if (m_model.fileName())
        name = *m_model.fileName();
    else if (m_model.source())
        name = m_model.source()->name;
    // X11 title bars have no subtitle line: the edited state follows the name.
    if (m_model.hasUnsavedChanges())
        name += QStringLiteral(" \u2014 ") + tr("Edited");
    if (windowTitle() != name)
        setWindowTitle(name);
}

void DocumentWindow::updateFilePath()
{
    QString path;
    if (m_model.documentURL())
        path = *m_model.documentURL();
    else if (m_model.media())
        path = m_model.media()->url.toLocalFile();
    if (windowFilePath() != path)
        setWindowFilePath(path);
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_model.setIsClosingWindow(false);
    // The content area is measured against the laid-out window.
    if (layout())
        layout()->activate();
    syncTab();
}

void DocumentWindow::syncTab()
{
    if (!isVisible())
        return;
    const Model::ExportTab tab = m_model.selectedTab();
    if (m_lastHandledTab == tab)
        return;
    const bool appeared = m_hasAppeared;
    m_lastHandledTab = tab;
    m_hasAppeared = true;
    resizeForTab(tab, appeared ? Motion::animated : Motion::immediate);
}

void DocumentWindow::resizeForTab(Model::ExportTab tab, Motion motion)
{
    TabSizingInput input;
    input.moment = motion == Motion::immediate ? TabSizingInput::Moment::firstShow : TabSizingInput::Moment::tabSwitch;
    input.tab = tab;
    input.frame = frameGeometry();
    input.nonContentHeight = input.frame.height() - centralWidget()->height();
    input.lastAimedHeight = m_memory.lastAimedHeight;
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        input.visibleArea = screen->availableGeometry();
    const std::optional<TabSizing> sizing = sizeForTab(input);
    if (!sizing)
        return;
    m_memory.lastAimedHeight = sizing->aimedHeight;

    // The rule works on the frame; the window is placed by its client area inside it.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins decoration(client.left() - frame.left(), client.top() - frame.top(),
                              frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect target = sizing->frame.marginsRemoved(decoration);

    if (m_animation)
        m_animation->stop();
    if (!canPlaceWindows()) {
        resize(target.size());
        return;
    }
    if (motion == Motion::immediate || !Views::animationsEnabled()) {
        setGeometry(target);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(resizeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(client);
    animation->setEndValue(target);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closeConfirmed && m_model.hasUnsavedChanges()) {
        event->ignore();
        // A second close while the question is up changes nothing.
        if (m_isHandlingClose)
            return;
        m_isHandlingClose = true;
        m_closeQuestion = askToSaveComments(this, tr("Save the comments before closing?"),
                                            [window = QPointer(this)](SaveAnswer answer) {
                                                if (window)
                                                    window->answerCloseQuestion(answer);
                                            });
        return;
    }
    QMainWindow::closeEvent(event);
    if (m_animation)
        m_animation->stop();
    // The closing mark keeps the comment column's stored state while the window empties.
    m_model.setIsClosingWindow(true);
    m_model.resetDocument();
    emit closed();
}

void DocumentWindow::answerCloseQuestion(SaveAnswer answer)
{
    m_isHandlingClose = false;
    switch (answer) {
    case SaveAnswer::save:
        m_save([window = QPointer(this)](bool saved) {
            if (window && saved)
                window->closeWithoutAsking();
        });
        break;
    case SaveAnswer::dontSave:
        m_model.resetDocument();
        closeWithoutAsking();
        break;
    case SaveAnswer::cancel:
        break;
    }
}

void DocumentWindow::closeWithoutAsking()
{
    m_closeConfirmed = true;
    close();
    m_closeConfirmed = false;
}

} // namespace Window
