/*
 * Builds a VellumarApp inside a temporary folder and drives it by sending key, mouse and drop
 * events to its live widgets. Application owns the folder and all that the app points to; start()
 * brings the first window up, and dropOnWelcome() then goes through dropFiles() to
 * waitForDocument(), which answers any question on the way. The free functions find a window or
 * control by polling, act on it, then poll again until the effect shows. Nearly all of that
 * polling goes through waitFor(), so a step that never happens becomes false or null at the
 * time-out.
 */
#include "endtoend.h"

#include "model/librarylookup.h"
#include "modelfixture.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace EndToEnd {

bool DesktopWorkspace::openInDefaultApplication(const QString &path)
{
    return Platform::openInDefaultApplication(path);
}

Application::Application()
{
    // A folder that could not be created ends the process here, since the settings, media root and
    // temporary files below all get paths inside it.
    if (!m_folder.isValid())
        qFatal("No temporary folder for the application.");
    QDir(m_folder.path()).mkpath(u"movies"_qs);
    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(path(u"settings.ini"_qs));
    // A fixed locale and UTC keep formatted numbers and times independent of the machine that runs
    // the test.
    inputs.locale = ModelFixture::usEnglish();
    inputs.timeZone = QTimeZone::utc();
    inputs.discoveryRoots = {path(u"movies"_qs)};
    inputs.temporaryRoot = m_folder.path();
    inputs.gates = &gates;
    VellumarApp::Hooks hooks;
    // The hook captures this, so the Application must stay at its address while the app lives;
    // copying is deleted in the class for that reason too.
    hooks.quit = [this] { ++m_quits; };
    // The app receives plain pointers to the dialogs, workspace, media backend and gates. Those
    // members are declared before m_app, so they are built before it and outlive it.
    m_app = std::make_unique<VellumarApp>(std::move(inputs), Model::ModelSeams{&m_dialogs, &m_workspace, &m_media},
                                          std::move(hooks));
}

Application::~Application()
{
    // The app goes first, while the members it points to and the folder still exist.
    m_app.reset();
    // Windows and dialogs go with deleteLater: let them go before the folder does.
    QTest::qWait(0);
}

bool Application::start()
{
    m_app->start();
    return waitFor([this] {
        QWidget *welcome = welcomeWindow();
        return welcome && welcome->isVisible() && QApplication::activeWindow() == welcome;
    });
}

bool Application::dropOnWelcome(const QStringList &paths)
{
    return dropFiles(welcomeWindow(), paths) && waitForDocument();
}

bool Application::waitForDocument()
{
    // True only when the Welcome window is gone and no lookup or pending video question remains.
    // Without the last checks the wait could end just before the question appears.
    const auto documentInFront = [this] {
        QWidget *document = documentWindow();
        // The question where the video is comes once the lookups have ended, on the turn after.
        return document && document->isVisible() && QApplication::activeWindow() == document && !welcomeWindow()
            && !model().library().isScanningLibrary() && !model().library().isSearchingReferenceFolders() && !model().library().mediaNotInLibrary();
    };
    // On the way a comment export in CSV shows the columns it will read, and one without a video
    // asks where its video is: the columns are taken as found, the markers go on a reference
    // timeline.
    for (int question = 0; question < 3; ++question) {
        // Each turn either finishes or answers one question. With both questions, turn 0 takes the
        // columns, turn 1 takes the timeline and turn 2 finds the document in front.
        QWidget *asking = nullptr;
        if (!waitFor([&] {
                asking = visibleWindow(u"csvColumnMapping"_qs);
                asking = asking ? asking : visibleWindow(u"notInLibraryQuestion"_qs);
                return asking || documentInFront();
            }))
            return false;
        // The wait succeeded without a question, so the document condition is what ended it.
        if (!asking)
            return true;
        grabWindows(u"0-"_qs + asking->objectName());
        QAbstractButton *answer = nullptr;
        for (auto *button : asking->findChildren<QAbstractButton *>()) {
            // One question's button is found by object name, the other by its visible text, so the
            // latter depends on the English wording.
            if (button->objectName() == u"useButton"_qs || button->text() == u"Reference Timeline"_qs)
                answer = button;
        }
        if (!answer)
            return false;
        QTest::mouseClick(answer, Qt::LeftButton);
        // Closing may delete the dialog, so a QPointer watches it; deleted and hidden both count
        // as closed.
        if (!waitFor([asking = QPointer(asking)] { return !asking || !asking->isVisible(); }))
            return false;
        // The next turn requires the document to be the active window, so the focus has to be
        // handed back first.
        if (documentWindow() && documentWindow()->isVisible() && !focusReturnsTo(documentWindow()))
            return false;
    }
    // Reached when three questions were answered and no turn is left to see the document in front.
    return false;
}

QWidget *Application::welcomeWindow() const
{
    return m_app->windows().welcomeWindow();
}

QWidget *Application::documentWindow() const
{
    return m_app->windows().documentWindow();
}

bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

QWidget *visibleWindow(const QString &objectName)
{
    // The list also holds hidden windows, hence the visibility test. This looks once and does not
    // wait.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->objectName() == objectName)
            return window;
    }
    return nullptr;
}

QWidget *activeWindow()
{
    if (!waitFor([] { return QApplication::activeWindow() && QApplication::activeWindow()->isVisible(); }))
        return nullptr;
    return QApplication::activeWindow();
}

bool focusReturnsTo(QWidget *window)
{
    if (!window)
        return false;
    if (QApplication::activeWindow() != window)
        window->activateWindow();
    return waitFor([window] { return QApplication::activeWindow() == window; });
}

namespace {

template<typename Widget>
Widget *visibleTopLevel(const std::function<bool(Widget *)> &matches)
{
    // Stays null when the wait times out, so the result of the wait itself can be dropped.
    Widget *found = nullptr;
    (void)waitFor([&] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *widget = qobject_cast<Widget *>(window);
            if (widget && widget->isVisible() && matches(widget)) {
                found = widget;
                return true;
            }
        }
        return false;
    });
    return found;
}

QWidget *keyTarget()
{
    QWidget *window = activeWindow();
    if (!window)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    // A focus widget in another window is passed over, and the keys go to the active window
    // itself.
    return focus && focus->window() == window ? focus : window;
}

QString pictureFolder()
{
    const QString chosen = qEnvironmentVariable("VELLUMAR_GRAB_DIR");
    const QString test = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString root = chosen.isEmpty() ? QDir::current().filePath(u"pictures"_qs) : chosen;
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        function += u'-' + QString::fromUtf8(tag).replace(u' ', u'_');
    // A test program tst_open running function drop with the data tag "two files" gives
    // tst_open/drop-two_files under the root.
    return QDir(root).filePath(test + u'/' + function);
}

QString fileName(QWidget *widget, int index)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className()).replace(u"::"_qs, u"_"_qs);
    // The index keeps widgets with equal names apart: a second, unnamed Window::Pane becomes
    // Window_Pane-2.
    return name + u'-' + QString::number(index);
}

} // namespace

QFileDialog *fileDialog()
{
    return visibleTopLevel<QFileDialog>([](QFileDialog *) { return true; });
}

QMessageBox *messageBox(const QString &objectName)
{
    return visibleTopLevel<QMessageBox>(
        [&objectName](QMessageBox *box) { return objectName.isEmpty() || box->objectName() == objectName; });
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *target = keyTarget())
        QTest::keyClick(target, key, modifiers);
    else
        QTest::qFail("No window takes keys.", __FILE__, __LINE__);
}

void pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *window = activeWindow();
    // The handle is null until the widget has a native window, and that counts as a failure here.
    if (window && window->windowHandle())
        QTest::keyClick(window->windowHandle(), key, modifiers);
    else
        QTest::qFail("No window takes keys.", __FILE__, __LINE__);
}

void type(const QString &text)
{
    // The target is picked once, so all characters go to it even if typing moves the focus.
    if (QWidget *target = keyTarget())
        QTest::keyClicks(target, text);
    else
        QTest::qFail("No window takes keys.", __FILE__, __LINE__);
}

bool dropFiles(QWidget *widget, const QStringList &paths)
{
    if (!widget)
        return false;
    // The three events below keep a pointer to this data, so it must outlive them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint centre = widget->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared so that a true value afterwards can only come from handling the event. A refused
    // enter ends the drag with no move or drop.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    // After an accepted enter the window system proposes the same answer for every move.
    move.setAccepted(true);
    QCoreApplication::sendEvent(widget, &move);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

bool chooseInComboBox(QComboBox *box, const QString &text)
{
    if (!box)
        return false;
    // Looked up before the click, so a missing text returns false without leaving the list open.
    const int index = box->findText(text);
    if (index < 0)
        return false;
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *list = box->view();
    if (!waitFor([list] { return list->isVisible(); }))
        return false;
    // The list ignores clicks for a moment after it opens; its keys it takes at once.
    const int from = list->currentIndex().isValid() ? list->currentIndex().row() : box->currentIndex();
    // From row 1 to row 3 this sends Down twice, from 3 to 1 Up twice, and for the current row
    // nothing, leaving only Return.
    for (int step = from; step != index; step += index > from ? 1 : -1)
        QTest::keyClick(list, index > from ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    return waitFor([box, list, index] { return !list->isVisible() && box->currentIndex() == index; });
}

bool chooseInFileDialog(QFileDialog *dialog, const QString &path)
{
    if (!dialog)
        return false;
    // Qt's own dialog names its file name field; a platform dialog would have none.
    auto *field = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    // Typing waits until the dialog is active, so that the field can really hold the focus.
    if (!field || !waitFor([dialog] { return QApplication::activeWindow() == dialog; }))
        return false;
    field->setFocus(Qt::OtherFocusReason);
    // Select all and delete first, or the path would be added to the proposed name.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, path);
    QTest::keyClick(field, Qt::Key_Return);
    // A dialog that stays open, for instance because it does not accept the path, gives false
    // after the time-out.
    return waitFor([dialog = QPointer(dialog)] { return !dialog || !dialog->isVisible(); });
}

void grabWindows(const QString &step, const QList<QWidget *> &extra)
{
    const QDir folder(pictureFolder());
    folder.mkpath(u"."_qs);
    QList<QWidget *> widgets;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && !widgets.contains(window))
            widgets.append(window);
    }
    for (QWidget *widget : extra) {
        // Extra widgets may be null or already listed as windows; both are skipped, so each widget
        // is saved once.
        if (widget && !widgets.contains(widget))
            widgets.append(widget);
    }
    int index = 0;
    // Numbering starts at 1 and runs on from the windows into the extra widgets.
    for (QWidget *widget : widgets)
        widget->grab().save(folder.filePath(step + u'-' + fileName(widget, ++index) + u".png"));
}

} // namespace EndToEnd
