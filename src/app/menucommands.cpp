/*
 * Creates one shared set of actions and places it in menu bars and windows, so an action has the
 * same text and enabled state wherever it appears. Commands registered through onModel first ask
 * for the active window, then run on a later turn by way of whenInFront. Enabled states come from
 * two sides: followModel answers the model's signals, followFocus answers focus changes and the
 * comment commands. The constructor creates the actions that install and adopt later hand out.
 * Dialogs are opened without blocking, and their results come back through signals.
 */
#include "app/menucommands.h"

#include "app/aboutdialog.h"
#include "app/feedbackmail.h"
#include "app/windowregistry.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/windowrequests.h"
#include "platform/desktop.h"
#include "views/dialogrules.h"
#include "views/filepickerpresenter.h"
#include "views/helpdialog.h"
#include "window/commentcommands.h"
#include "window/commentlistview.h"
#include "window/documentwindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <memory>
#include <utility>

namespace {

// Both tests are needed. For a name without a dot, section returns the whole name, so a file
// called just "csv" would pass the comparison; the check for a dot rejects it. "Notes.CSV" passes,
// since case is ignored, and a missing name gives false.
bool hasCsvFileName(const ConverterModel &model)
{
    const std::optional<QString> &name = model.fileName();
    return name && name->section(u'.', -1).compare(u"csv"_qs, Qt::CaseInsensitive) == 0 && name->contains(u'.');
}

/// An open-file dialog of the application on screen, whoever opened it.
bool openDialogVisible()
{
    // A dialog attached to a window is still a top-level widget in Qt, so this loop finds sheets
    // as well as free-standing dialogs. Save dialogs are passed over by their accept mode.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->acceptMode() == QFileDialog::AcceptOpen)
            return true;
    }
    return false;
}

// Qt still reports a minimized window as visible, so visibility alone would not tell whether the
// user can see it.
bool isOnScreen(const QWidget *window)
{
    return window->isVisible() && !window->isMinimized();
}

} // namespace

MenuCommands::MenuCommands(ConverterModel &model, WindowRegistry &windows, Platform::Updater &updater, Hooks hooks,
                           QObject *parent)
    : QObject(parent), m_model(model), m_windows(windows), m_updater(updater), m_hooks(std::move(hooks))
{
    // These two hooks get a default here and are later called without a check. The quit hook gets
    // none, so its action tests it first and does nothing when it is empty.
    if (!m_hooks.openPaths)
        m_hooks.openPaths = [this](const QStringList &paths) { m_model.open(paths); };
    if (!m_hooks.composeMail)
        m_hooks.composeMail = &Platform::composeMail;
    newComment = makeAction(u"addComment"_qs, tr("New Comment"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    onModel(newComment, [](ConverterModel &m) { m.editing().beginNewComment(); });
    open = makeAction(u"open"_qs, tr("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Opening does not go through onModel: openFiles looks at the active window itself to choose
    // the dialog's parent, and works without a document.
    connect(open, &QAction::triggered, this, [this] { openFiles(false); });
    save = makeAction(u"save"_qs, tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    onModel(save, [](ConverterModel &m) { m.save(); });
    saveAs = makeAction(u"saveAs"_qs, tr("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    onModel(saveAs, [](ConverterModel &m) { m.saveDocumentAs(); });
    exportTab = makeAction(u"export"_qs, tr("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E));
    onModel(exportTab, [](ConverterModel &m) { m.exports().exportCurrentTab(); });
    share = makeAction(u"share"_qs, tr("Share…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    onModel(share, [](ConverterModel &m) { m.requests().shareCurrentTab(); });
    openVideo = makeAction(u"locateMedia"_qs, tr("Open Video…"), QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(openVideo, &QAction::triggered, this, [this] { openFiles(true); });
    importReply = makeAction(u"importReply"_qs, tr("Import Web Review Reply…"));
    onModel(importReply, [](ConverterModel &m) { m.requests().presentPicker(Model::FilePickerKind::webReviewReply); });
    chooseColumns = makeAction(u"chooseCSVColumns"_qs, tr("Choose CSV Columns…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    onModel(chooseColumns, [](ConverterModel &m) { m.chooseCSVColumns(); });
    closeWindow = makeAction(u"closeWindow"_qs, tr("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeWindow, &QAction::triggered, this, &MenuCommands::closeActiveWindow);
    quit = makeAction(u"quit"_qs, tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] {
        if (m_hooks.quit)
            m_hooks.quit();
    });

    // The undo stack names the step: "Undo Delete Comment".
    undo = m_model.undoStack()->createUndoAction(this, tr("Undo"));
    // makeAction is bypassed here because the undo stack creates this action and keeps its text
    // and enabled state current. Name and shortcuts therefore have to be set by hand, for redo as
    // well.
    undo->setObjectName(u"undo"_qs);
    undo->setShortcuts(QKeySequence::Undo);
    redo = m_model.undoStack()->createRedoAction(this, tr("Redo"));
    redo->setObjectName(u"redo"_qs);
    redo->setShortcuts(QKeySequence::Redo);
    // The key itself: the action is enabled only while the comment list has the focus, so
    // elsewhere Delete stays the focused field's.
    deleteSelection = makeAction(u"deleteComment"_qs, tr("Delete"), QKeySequence::Delete);
    // The focused list is looked up again at the moment of triggering, and the work is passed to
    // the comment commands' own delete action, so both ways of deleting share one implementation.
    connect(deleteSelection, &QAction::triggered, this, [this] {
        if (QAction *remove = focusedListDelete())
            remove->trigger();
    });
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, &MenuCommands::followFocus);
    findInComments = makeAction(u"find"_qs, tr("Find in Comments"), QKeySequence(Qt::CTRL | Qt::Key_F));
    onModel(findInComments, [](ConverterModel &m) { m.requests().requestSearchFocus(); });
    settings = makeAction(u"settings"_qs, tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);
    // Stays disabled until setSettingsOpener supplies a function to call.
    settings->setEnabled(false);
    connect(settings, &QAction::triggered, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });

    toggleComments = makeAction(u"toggleComments"_qs, tr("Toggle Comments"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    onModel(toggleComments, [](ConverterModel &m) { m.requests().toggleComments(); });
    const std::array<std::pair<QString, Model::ExportTab>, 6> formats{{
        {tr("Final Cut Pro"), Model::ExportTab::finalCutPro},
        {tr("DaVinci Resolve"), Model::ExportTab::daVinci},
        {tr("Premiere Pro"), Model::ExportTab::premiere},
        {tr("Avid Media Composer"), Model::ExportTab::avid},
        {tr("Subtitles"), Model::ExportTab::subtitles},
        {tr("PDF Report"), Model::ExportTab::report},
    }};
    // The position in the array decides both the object name and the key: index 0 becomes
    // "showTab1" with Ctrl+1, index 5 becomes "showTab6" with Ctrl+6. Reordering the entries
    // therefore moves the shortcuts too.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const auto [title, tab] = formats[i];
        exportFormats[i] = makeAction(u"showTab%1"_qs.arg(i + 1), title, QKeySequence(Qt::CTRL | (Qt::Key_1 + int(i))));
        onModel(exportFormats[i], [tab](ConverterModel &m) { m.exports().setSelectedTab(tab); });
    }

    // Shift+1 types "!" on a US map; the X keyboard layer also offers the unshifted key, so this
    // one sequence fires (checked on a real key map).
    showWelcome = makeAction(u"showWelcome"_qs, tr("Show Welcome Window"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1));
    connect(showWelcome, &QAction::triggered, this, [this] { m_windows.open(WindowRegistry::welcomeID); });

    help = makeAction(u"help"_qs, tr("Vellumar Help"), QKeySequence(Qt::Key_F1));
    onModel(help, [](ConverterModel &m) { m.requests().setIsShowingHelp(true); });
    feedback = makeAction(u"feedback"_qs, tr("Send Beta Feedback…"));
    // A build without a feedback address has nobody to write to.
    feedback->setVisible(!m_hooks.feedbackRecipient.isEmpty());
    feedback->setEnabled(!m_hooks.feedbackRecipient.isEmpty());
    connect(feedback, &QAction::triggered, this, &MenuCommands::sendFeedback);
    checkForUpdates = makeAction(u"checkForUpdates"_qs, tr("Check for Updates…"));
    // The signal connected next reports only later changes, so the starting state has to be read
    // from the updater here.
    checkForUpdates->setEnabled(m_updater.canCheckForUpdates());
    connect(&m_updater, &Platform::Updater::canCheckForUpdatesChanged, checkForUpdates, &QAction::setEnabled);
    connect(checkForUpdates, &QAction::triggered, &m_updater, &Platform::Updater::checkForUpdates);
    connect(&m_updater, &Platform::Updater::reportReady, this, &MenuCommands::tellUpdate);
    about = makeAction(u"about"_qs, tr("About Vellumar"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MenuCommands::showAbout);

    // One set of comment commands for every menu bar, so the Welcome window's Edit menu offers
    // them too while a review is open.
    m_comments = new Window::CommentCommands(m_model.editing(), this);
    // The names the help's shortcut page looks the keys up by.
    m_comments->checkAllAction()->setObjectName(u"checkAll"_qs);
    m_comments->uncheckAllAction()->setObjectName(u"uncheckAll"_qs);
    // The comment commands can enable or disable their delete action while the focus stays where
    // it is, and focusChanged would not report that. followFocus changes only deleteSelection, so
    // this connection does not trigger itself.
    connect(m_comments->deleteAction(), &QAction::changed, this, &MenuCommands::followFocus);

    connect(&m_model, &ConverterModel::hasSourceChanged, this, &MenuCommands::followModel);
    connect(&m_model, &ConverterModel::fileNameChanged, this, &MenuCommands::followModel);
    // Sets the starting states, since the signals above fire only on a change. It has to come
    // after the actions are created, because it dereferences them.
    followModel();
    // The filter sits on the application object, so it sees the events of all widgets; eventFilter
    // picks out the one case it needs.
    qApp->installEventFilter(this);
}

// The About dialog has no parent, and the open dialog has either none or a window, so neither
// would be destroyed along with this object. A dialog that was closed has already deleted itself;
// its guarded pointer is then null, and deleting null does nothing.
MenuCommands::~MenuCommands()
{
    qApp->removeEventFilter(this);
    delete m_openDialog.data();
    delete m_about.data();
}

// The action is a child of this object, which therefore owns it even when several menu bars and
// windows show it. An empty key sequence leaves it without a shortcut.
QAction *MenuCommands::makeAction(const QString &name, const QString &title, const QKeySequence &keys)
{
    auto *action = new QAction(title, this);
    // The help's shortcut page finds the keys by these names.
    action->setObjectName(name);
    action->setShortcut(keys);
    return action;
}

// Ties an action to an operation on the model. At trigger time it reads the active window's ID,
// asks the registry to open that window, and only then fetches the pointer, so a window made by
// that call is found. An ID other than the document's leads to the Welcome window.
void MenuCommands::onModel(QAction *action, std::function<void(ConverterModel &)> operation)
{
    connect(action, &QAction::triggered, this, [this, operation = std::move(operation)] {
        const QString id = m_windows.activeWindowID();
        m_windows.open(id);
        QWidget *window = id == WindowRegistry::documentID ? static_cast<QWidget *>(m_windows.documentWindow())
                                                           : m_windows.welcomeWindow();
        whenInFront(window, [this, operation] { operation(m_model); });
    });
}

// Runs the function once, when the window is active or the wait is over. A null window counts as
// nothing to wait for. The timers and connections are bound to this object or a child of it, so a
// pending call is dropped if the object is destroyed first.
void MenuCommands::whenInFront(QWidget *window, std::function<void()> run)
{
    // Always on a later turn. The window system activates a raised window on a turn of its
    // own, after the posted calls: whatever the operation shows (a save dialog, an alert) goes
    // on the front window, so it waits for the activation, or for a while when the window
    // manager refuses it.
    if (!window || window->isActiveWindow()) {
        QTimer::singleShot(0, this, std::move(run));
        return;
    }
    auto *waiting = new QObject(this);
    // A focus change and the timeout can both call this, and each holds its own copy of the
    // lambda. The flag is shared through a pointer so that the copies agree on whether the
    // function has run. deleteLater takes effect on a later turn, which leaves a gap that only the
    // flag covers.
    const auto finish = [waiting, run = std::move(run), done = std::make_shared<bool>(false)] {
        if (std::exchange(*done, true))
            return;
        waiting->deleteLater();
        run();
    };
    // Focus can also move to some other window, so the target is checked each time. If it has been
    // destroyed meanwhile, the guarded pointer is null and the operation goes ahead at the next
    // focus change.
    connect(qApp, &QGuiApplication::focusWindowChanged, waiting, [window = QPointer(window), finish] {
        if (!window || window->isActiveWindow())
            finish();
    });
    QTimer::singleShot(activationWaitMs, waiting, finish);
}

// Brings the actions into line with the model after a source or file name change. Undo and redo
// are absent because the undo stack updates them.
void MenuCommands::followModel()
{
    const bool hasSource = m_model.hasSource();
    for (QAction *action : {newComment, save, saveAs, exportTab, importReply, findInComments, toggleComments})
        action->setEnabled(hasSource);
    share->setEnabled(hasSource);
    for (QAction *action : exportFormats)
        action->setEnabled(hasSource);
    // This one depends on the file name and not on hasSource, which is why fileNameChanged is
    // connected as well. Opening a video stays possible in both states; only its wording changes.
    chooseColumns->setEnabled(hasCsvFileName(m_model));
    openVideo->setText(hasSource ? tr("Locate Video…") : tr("Open Video…"));
}

// Returns the comment commands' delete action only if the focus is on a comment list inside the
// installed document window and that action is enabled; otherwise null. followFocus uses the
// answer for the enabled state, the Delete action for the actual call.
QAction *MenuCommands::focusedListDelete() const
{
    auto *list = qobject_cast<Window::CommentListView *>(QApplication::focusWidget());
    if (!list || !m_document || !m_document->isAncestorOf(list))
        return nullptr;
    QAction *remove = m_comments->deleteAction();
    return remove->isEnabled() ? remove : nullptr;
}

void MenuCommands::followFocus()
{
    deleteSelection->setEnabled(focusedListDelete() != nullptr);
}

// Passing an empty function disables the Settings action again.
void MenuCommands::setSettingsOpener(std::function<void()> opener)
{
    m_openSettings = std::move(opener);
    settings->setEnabled(bool(m_openSettings));
}

// Gives the window a menu bar of its own, filled with the shared actions. A document window is
// also remembered, because focusedListDelete accepts only lists inside it; that is why followFocus
// runs afterwards.
void MenuCommands::install(QMainWindow &window)
{
    if (auto *document = qobject_cast<Window::DocumentWindow *>(&window))
        m_document = document;
    window.setMenuBar(makeMenuBar(&window));
    followFocus();
}

// The actions that adopt adds to a window. A new action with a shortcut has to be listed here too,
// or its key will not work in adopted windows.
QList<QAction *> MenuCommands::actions() const
{
    QList<QAction *> all{newComment, open, save, saveAs, exportTab, share, openVideo, importReply, chooseColumns,
                         closeWindow, quit, undo, redo, deleteSelection, findInComments, settings, toggleComments};
    for (QAction *action : exportFormats)
        all.append(action);
    all << showWelcome << help << feedback << checkForUpdates << about << m_comments->editAction()
        << m_comments->doneAction() << m_comments->deleteAction() << m_comments->checkAllAction()
        << m_comments->uncheckAllAction() << m_comments->deleteShownAction();
    return all;
}

// Makes the shortcuts work in a window that has no menu bar from install, and adds Escape to close
// it. The property marks a window as done: the help dialog comes through here whenever it is
// shown, and a second Escape action would make the key ambiguous, so that neither would fire.
void MenuCommands::adopt(QWidget &window)
{
    if (window.property("menuKeys").toBool())
        return;
    window.setProperty("menuKeys", true);
    // The window's own actions: their shortcuts work while it is the active window.
    window.addActions(actions());
    auto *escape = new QAction(&window);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, &window, &QWidget::close);
    window.addAction(escape);
    m_windows.watch(window);
}

bool MenuCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The help comes from the window that shows it; it takes the keys once it is up.
    if (event->type() == QEvent::Show) {
        if (auto *guide = qobject_cast<Views::HelpDialog *>(watched))
            adopt(*guide);
    }
    // The event is only observed; the base class returns false, so it still reaches the dialog.
    return QObject::eventFilter(watched, event);
}

// Builds a new bar with new menus around the existing actions. The bar belongs to the given
// parent, while the actions stay with this object and outlive a closed window.
QMenuBar *MenuCommands::makeMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    QMenu *file = bar->addMenu(tr("&File"));
    file->addActions({newComment});
    file->addSeparator();
    file->addActions({open, save, saveAs});
    file->addSeparator();
    file->addActions({exportTab, share, openVideo});
    file->addSeparator();
    file->addAction(importReply);
    file->addSeparator();
    file->addActions({chooseColumns, closeWindow});
    file->addSeparator();
    file->addAction(quit);

    QMenu *edit = bar->addMenu(tr("&Edit"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addAction(deleteSelection);
    edit->addSeparator();
    edit->addAction(findInComments);
    edit->addSeparator();
    // The comment commands add their own entries, so a change to that group belongs in their
    // class.
    m_comments->addMenuBarActions(edit);
    edit->addSeparator();
    edit->addAction(settings);

    QMenu *view = bar->addMenu(tr("&View"));
    view->addAction(toggleComments);
    view->addSeparator();
    QMenu *formats = view->addMenu(tr("Export Format"));
    for (QAction *action : exportFormats)
        formats->addAction(action);

    QMenu *window = bar->addMenu(tr("&Window"));
    window->addAction(showWelcome);

    QMenu *helpMenu = bar->addMenu(tr("&Help"));
    helpMenu->addActions({help, feedback});
    helpMenu->addSeparator();
    helpMenu->addActions({checkForUpdates, about});
    return bar;
}

// Shows the open dialog for one video or for several comment files. At most one is up at a time:
// the first test covers a dialog made here, the second one opened elsewhere in the application.
void MenuCommands::openFiles(bool video)
{
    if (m_openDialog || openDialogVisible())
        return;
    // A sheet on the Document window when it is in front; otherwise a dialog of its own.
    QWidget *active = QApplication::activeWindow();
    QWidget *parent = active && active == m_windows.documentWindow() && isOnScreen(active) ? active : nullptr;
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(video ? u"openVideoDialog"_qs : u"openDialog"_qs);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(video ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    dialog->setNameFilters(Views::nameFilters(video ? Model::FilePickerKind::media : Model::FilePickerKind::commentExport));
    dialog->setLabelText(QFileDialog::Accept, tr("Open"));
    // The dialog deletes itself after closing, so the paths are copied out now. The hook runs on a
    // later turn, once the dialog has finished handling its acceptance, and whatever it shows does
    // not start inside that handler.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QStringList paths = dialog->selectedFiles();
        if (paths.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, paths] { m_hooks.openPaths(paths); });
    });
    m_openDialog = dialog;
    if (parent)
        Views::rejectWhenWindowCloses(dialog, parent);
    // open returns at once, so the connections and the stored pointer have to be in place before
    // it.
    dialog->open();
}

// Closes one window per call. Without an active window it takes the first one on screen from Qt's
// list, whose order is not defined, and skips menus because an open popup is a top-level widget
// too. If nothing qualifies, the registry closes the Welcome windows.
void MenuCommands::closeActiveWindow()
{
    if (QWidget *active = QApplication::activeWindow()) {
        active->close();
        return;
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isWindow() && isOnScreen(window) && !qobject_cast<QMenu *>(window)) {
            window->close();
            return;
        }
    }
    m_windows.closeWelcomeWindows();
}

// Keeps a single About dialog. While it is open, a second call only brings it forward; after
// closing it has deleted itself, the pointer is null, and a new one is made. adopt runs once for
// each new dialog, before it is shown.
void MenuCommands::showAbout()
{
    if (!m_about) {
        auto *dialog = new App::AboutDialog(m_hooks.build, m_hooks.publisher);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        adopt(*dialog);
        m_about = dialog;
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

// Falls back to a message box when the mail could not be handed over. The recipient is not empty
// when this comes from the menu, because the action is disabled without one.
void MenuCommands::sendFeedback()
{
    const QString &recipient = m_hooks.feedbackRecipient;
    if (App::sendFeedback(recipient, App::currentFeedbackFacts(m_hooks.build), m_hooks.composeMail))
        return;
    // Without a mail program the address is all the user needs.
    auto *box = new QMessageBox(Views::frontWindow());
    box->setObjectName(u"feedbackAddress"_qs);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(tr("No mail program is set up."));
    box->setInformativeText(tr("Send your feedback to %1.").arg(recipient));
    // Lets the user select the address and copy it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addButton(QMessageBox::Ok);
    box->open();
}

// Shows the outcome of an update check in a box that does not block. Each kind sets its own texts
// and buttons; only a failure gets the warning icon.
void MenuCommands::tellUpdate(const Platform::UpdateReport &report)
{
    auto *box = new QMessageBox(Views::frontWindow());
    box->setObjectName(u"updateReport"_qs);
    box->setAttribute(Qt::WA_DeleteOnClose);
    switch (report.kind) {
    case Platform::UpdateReport::Kind::NewerVersion: {
        box->setText(tr("Vellumar %1 is available.").arg(report.version));
        box->setInformativeText(tr("You have version %1. Install the new version with your package manager "
                                   "or from its download page.")
                                    .arg(QApplication::applicationVersion()));
        QPushButton *page = box->addButton(tr("Open Download Page"), QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Close);
        // The report is a reference that may be gone by the time the button is clicked, so the
        // handler keeps its own copy of the URL.
        const QUrl url = report.page;
        connect(page, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
        break;
    }
    case Platform::UpdateReport::Kind::UpToDate:
        box->setText(tr("Vellumar is up to date."));
        box->setInformativeText(tr("Version %1 is the newest version available.").arg(QApplication::applicationVersion()));
        box->addButton(QMessageBox::Ok);
        break;
    case Platform::UpdateReport::Kind::Failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("Vellumar could not check for updates."));
        box->setInformativeText(report.failure);
        box->addButton(QMessageBox::Ok);
        break;
    }
    // Comes after the switch, when the texts of the chosen case are already in the box, and before
    // the box appears.
    Views::showPlainTexts(*box);
    box->open();
}
