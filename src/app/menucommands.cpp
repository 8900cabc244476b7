#include "app/menucommands.h"

#include "app/aboutdialog.h"
#include "app/feedbackmail.h"
#include "app/windowregistry.h"
#include "model/convertermodel.h"
#include "views/dialogrules.h"
#include "views/filepickerpresenter.h"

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

namespace {

/// The model's share of the current tab, where the model has one.
template<typename DocumentModel>
constexpr bool canShare = requires(DocumentModel &model) { model.shareCurrentTab(); };

template<typename DocumentModel>
void shareWithModel(DocumentModel &model)
{
    if constexpr (canShare<DocumentModel>)
        model.shareCurrentTab();
}

bool hasCsvFileName(const ConverterModel &model)
{
    const std::optional<QString> &name = model.fileName();
    return name && name->section(u'.', -1).compare(u"csv"_qs, Qt::CaseInsensitive) == 0 && name->contains(u'.');
}

/// An open-file dialog of the application on screen, whoever opened it.
bool openDialogVisible()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->acceptMode() == QFileDialog::AcceptOpen)
            return true;
    }
    return false;
}

bool isOnScreen(const QWidget *window)
{
    return window->isVisible() && !window->isMinimized();
}

} // namespace

MenuCommands::MenuCommands(ConverterModel &model, WindowRegistry &windows, Platform::Updater &updater, Hooks hooks,
                           QObject *parent)
    : QObject(parent), m_model(model), m_windows(windows), m_updater(updater), m_hooks(std::move(hooks))
{
    if (!m_hooks.openPaths)
        m_hooks.openPaths = [this](const QStringList &paths) { m_model.open(paths); };
    newComment = makeAction(tr("New Comment"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    onModel(newComment, [](ConverterModel &m) { m.beginNewComment(); });
    open = makeAction(tr("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] { openFiles(false); });
    save = makeAction(tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    onModel(save, [](ConverterModel &m) { m.save(); });
    saveAs = makeAction(tr("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    onModel(saveAs, [](ConverterModel &m) { m.saveDocumentAs(); });
    exportTab = makeAction(tr("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E));
    onModel(exportTab, [](ConverterModel &m) { m.exportCurrentTab(); });
    share = makeAction(tr("Share…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    onModel(share, [](ConverterModel &m) { shareWithModel(m); });
    openVideo = makeAction(tr("Open Video…"), QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(openVideo, &QAction::triggered, this, [this] { openFiles(true); });
    importReply = makeAction(tr("Import Web Review Reply…"));
    onModel(importReply, [](ConverterModel &m) { m.presentPicker(Model::FilePickerKind::webReviewReply); });
    chooseColumns = makeAction(tr("Choose CSV Columns…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    onModel(chooseColumns, [](ConverterModel &m) { m.chooseCSVColumns(); });
    closeWindow = makeAction(tr("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeWindow, &QAction::triggered, this, &MenuCommands::closeActiveWindow);
    quit = makeAction(tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] {
        if (m_hooks.quit)
            m_hooks.quit();
    });

    // The undo stack names the step: "Undo Delete Comment".
    undo = m_model.undoStack()->createUndoAction(this, tr("Undo"));
    undo->setShortcuts(QKeySequence::Undo);
    redo = m_model.undoStack()->createRedoAction(this, tr("Redo"));
    redo->setShortcuts(QKeySequence::Redo);
    findInComments = makeAction(tr("Find in Comments"), QKeySequence(Qt::CTRL | Qt::Key_F));
    onModel(findInComments, [](ConverterModel &m) { m.setFocusSearchTrigger(true); });
    settings = makeAction(tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);
    settings->setEnabled(false);
    connect(settings, &QAction::triggered, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });

    toggleComments = makeAction(tr("Toggle Comments"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    onModel(toggleComments, [](ConverterModel &m) { m.setToggleCommentsTrigger(!m.toggleCommentsTrigger()); });
    const std::array<std::pair<QString, Model::ExportTab>, 6> formats{{
        {tr("Final Cut Pro"), Model::ExportTab::finalCutPro},
        {tr("DaVinci Resolve"), Model::ExportTab::daVinci},
        {tr("Premiere Pro"), Model::ExportTab::premiere},
        {tr("Avid Media Composer"), Model::ExportTab::avid},
        {tr("Subtitles"), Model::ExportTab::subtitles},
        {tr("PDF Report"), Model::ExportTab::report},
    }};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const auto [title, tab] = formats[i];
        exportFormats[i] = makeAction(title, QKeySequence(Qt::CTRL | (Qt::Key_1 + int(i))));
        onModel(exportFormats[i], [tab](ConverterModel &m) { m.setSelectedTab(tab); });
    }

    // Shift+1 gives "!" on a US keymap, and the shortcut arrives as that: both are bound.
    showWelcome = makeAction(tr("Show Welcome Window"));
    showWelcome->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Exclam)});
    connect(showWelcome, &QAction::triggered, this, [this] { m_windows.open(WindowRegistry::welcomeID); });

    help = makeAction(tr("Vellumar Help"), QKeySequence(Qt::Key_F1));
    onModel(help, [](ConverterModel &m) { m.setIsShowingHelp(true); });
    feedback = makeAction(tr("Send Beta Feedback…"));
    feedback->setEnabled(!m_hooks.feedbackRecipient.isEmpty());
    connect(feedback, &QAction::triggered, this,
            [this] { App::sendFeedback(m_hooks.feedbackRecipient, App::currentFeedbackFacts(m_hooks.build)); });
    checkForUpdates = makeAction(tr("Check for Updates…"));
    checkForUpdates->setEnabled(m_updater.canCheckForUpdates());
    connect(&m_updater, &Platform::Updater::canCheckForUpdatesChanged, checkForUpdates, &QAction::setEnabled);
    connect(checkForUpdates, &QAction::triggered, &m_updater, &Platform::Updater::checkForUpdates);
    connect(&m_updater, &Platform::Updater::reportReady, this, &MenuCommands::tellUpdate);
    about = makeAction(tr("About Vellumar"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MenuCommands::showAbout);

    connect(&m_model, &ConverterModel::hasSourceChanged, this, &MenuCommands::followModel);
    connect(&m_model, &ConverterModel::fileNameChanged, this, &MenuCommands::followModel);
    followModel();
}

MenuCommands::~MenuCommands()
{
    delete m_openDialog.data();
    delete m_about.data();
}

QAction *MenuCommands::makeAction(const QString &title, const QKeySequence &keys)
{
    auto *action = new QAction(title, this);
    action->setShortcut(keys);
    return action;
}

void MenuCommands::onModel(QAction *action, std::function<void(ConverterModel &)> operation)
{
    connect(action, &QAction::triggered, this, [this, operation = std::move(operation)] {
        m_windows.open(m_windows.activeWindowID());
        // The operation runs after the window came up, on a later turn.
        QTimer::singleShot(0, this, [this, operation] { operation(m_model); });
    });
}

void MenuCommands::followModel()
{
    const bool hasSource = m_model.hasSource();
    for (QAction *action : {newComment, save, saveAs, exportTab, importReply, findInComments, toggleComments})
        action->setEnabled(hasSource);
    share->setEnabled(hasSource && canShare<ConverterModel>);
    for (QAction *action : exportFormats)
        action->setEnabled(hasSource);
    chooseColumns->setEnabled(hasCsvFileName(m_model));
    openVideo->setText(hasSource ? tr("Locate Video…") : tr("Open Video…"));
}

void MenuCommands::setCommentCommands(QList<QAction *> rowCommands, QList<QAction *> selectionCommands)
{
    m_rowCommands = std::move(rowCommands);
    m_selectionCommands = std::move(selectionCommands);
}

void MenuCommands::setSettingsOpener(std::function<void()> opener)
{
    m_openSettings = std::move(opener);
    settings->setEnabled(bool(m_openSettings));
}

void MenuCommands::install(QMainWindow &window)
{
    window.setMenuBar(makeMenuBar(&window));
}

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
    edit->addAction(findInComments);
    // The comment commands' place: filled by the comment list's commands.
    if (!m_rowCommands.isEmpty()) {
        edit->addSeparator();
        edit->addActions(m_rowCommands);
    }
    if (!m_selectionCommands.isEmpty()) {
        edit->addSeparator();
        edit->addActions(m_selectionCommands);
    }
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
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QStringList paths = dialog->selectedFiles();
        if (paths.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, paths] { m_hooks.openPaths(paths); });
    });
    m_openDialog = dialog;
    if (parent)
        Views::rejectWhenWindowCloses(dialog, parent);
    dialog->open();
}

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

void MenuCommands::showAbout()
{
    if (!m_about) {
        auto *dialog = new App::AboutDialog(m_hooks.build, m_hooks.publisher);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_about = dialog;
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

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
    box->open();
}
