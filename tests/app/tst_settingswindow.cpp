/*
 * Drives the Settings window of a live application object through its own widgets and checks the
 * results in the model, the stored settings or a fake updater. Before each test, init builds a
 * model fixture and an application on it and shows the window; cleanup tears them down in reverse.
 * Most settings are tested in both directions: a click or keystroke has to reach the model, and a
 * change made elsewhere has to reach the widget. Pages are picked by index, 0 to 3, in the order
 * that opensOnce checks.
 */
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "modelfixture.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include "app/automaticupdates.h"
#include "app/settingswindow.h"
#include "app/vellumarapp.h"
#include "media/librarytarget.h"
#include "views/symbols.h"
#include "views/textfields.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace WindowTesting;

namespace {

/// An updater that counts what is written to its setting.
class FakeUpdates final : public AutomaticUpdates
{
public:
    // Tests also assign this directly, to imitate an updater that changes its setting by itself;
    // that leaves the count of writes alone.
    bool checks = false;
    bool canCheck = true;
    // Goes up at every call of the setter, even one with an unchanged value, so a needless write
    // from the tab shows up.
    int writes = 0;
    int checksRun = 0;

    [[nodiscard]] bool automaticallyChecksForUpdates() const override { return checks; }
    void setAutomaticallyChecksForUpdates(bool value) override
    {
        checks = value;
        ++writes;
    }
    [[nodiscard]] bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checksRun; }
};

// Takes the paths from the items' user role, in row order, and not from the text shown.
// Comparisons with the result therefore check the order as well.
QStringList listed(QListWidget *list)
{
    QStringList folders;
    for (int row = 0; row < list->count(); ++row)
        folders.append(list->item(row)->data(Qt::UserRole).toString());
    return folders;
}

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnce();
    void tabLabelsWrittenOnlyWhenClicked();
    void commenterWrittenOnEveryKeystroke();
    void addingAFolder();
    void removingAFolderKeepsTheOthers();
    void automaticCheck();

private:
    // The pointer is dereferenced unchecked, so this relies on init having shown the window.
    [[nodiscard]] SettingsWindow &settings() { return *m_app->settingsWindow(); }

    // Declared before the application, which is built on its inputs and seams, and so destroyed
    // after it.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
    // Not owned: ownership moves into setUpdates, and init points this at a new updater for the
    // next test.
    FakeUpdates *m_updates = nullptr;
};

void SettingsWindowTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    VellumarApp::Hooks hooks;
    hooks.save = &saveReview;
    // A quit asked for during these tests must not end the test program.
    hooks.quit = [] {};
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
    auto updates = std::make_unique<FakeUpdates>();
    // The address has to be taken before the move, which leaves the unique pointer null.
    m_updates = updates.get();
    // Handed over before the window is first shown, so the Updates page starts out with the fake.
    m_app->setUpdates(std::move(updates));
    m_app->showSettings();
    QVERIFY(QTest::qWaitForWindowExposed(&settings()));
}

void SettingsWindowTest::cleanup()
{
    // The reverse of init: the application must not outlive the fixture it was built on.
    m_app.reset();
    m_fixture.reset();
    // One turn of the event loop lets deferred deletions run before the next test starts.
    QTest::qWait(0);
}

void SettingsWindowTest::opensOnce()
{
    // Kept to compare addresses: a second request has to give the same window, not another with
    // the same name.
    SettingsWindow *first = &settings();
    m_app->showSettings();
    QCOMPARE(m_app->settingsWindow(), first);
    QCOMPARE(first->objectName(), u"Settings"_qs);
    // A screen reader hears a window named Settings, not a filler.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(first);
    QCOMPARE(heard->role(), QAccessible::Window);
    QCOMPARE(heard->text(QAccessible::Name), u"Settings"_qs);
    QCOMPARE(first->tabs()->width(), SettingsWindow::fixedWidth);
    const QStringList tabs{u"General"_qs, u"Comments"_qs, u"Reference Folders"_qs, u"Updates"_qs};
    const QStringList symbols{u"gearshape"_qs, u"bubble.left.and.text.bubble.right"_qs, u"folder"_qs,
                              u"arrow.triangle.2.circlepath"_qs};
    // With their symbols the four tabs still fit the fixed width.
    QVERIFY(first->tabs()->tabBar()->sizeHint().width() <= SettingsWindow::fixedWidth);
    // One index ties label, symbol and page together: index 2 must be "Reference Folders" and
    // carry "folder". The other tests rely on this order when they select a page by number.
    for (int index = 0; index < tabs.size(); ++index) {
        QCOMPARE(first->tabs()->tabText(index), tabs.at(index));
        QCOMPARE(Views::symbolOf(first->tabs()->widget(index)), symbols.at(index));
        QVERIFY(!first->tabs()->tabIcon(index).isNull());
        first->tabs()->setCurrentIndex(index);
        WindowTest::grabForReview(*first, u"settings-"_qs + QString::number(index));
    }
}

void SettingsWindowTest::tabLabelsWrittenOnlyWhenClicked()
{
    ConverterModel &model = m_app->model();
    // Counts change signals: 1 after the click, 2 after the change from elsewhere. One more, set
    // off by updating the buttons, would fail the last check.
    QSignalSpy written(&model.exports(), &Model::ExportSettings::tabLabelDisplayChanged);
    // The group's button ids are the enum's values, so the choice is found by its meaning and not
    // by its position.
    QAbstractButton *iconOnly = settings().tabLabelChoices()->button(static_cast<int>(Model::TabLabelDisplay::iconOnly));
    QCOMPARE(iconOnly->text(), u"Icon Only"_qs);
    iconOnly->click();
    QCOMPARE(model.exports().tabLabelDisplay(), Model::TabLabelDisplay::iconOnly);
    QCOMPARE(written.size(), 1);
    // Checks only that the key has been stored, not in what form.
    QCOMPARE(m_fixture->settings().value(u"tabLabelDisplay"_qs).isValid(), true);

    // A change from elsewhere is shown, and showing it writes nothing back.
    model.exports().setTabLabelDisplay(Model::TabLabelDisplay::textOnly);
    QCOMPARE(settings().tabLabelChoices()->checkedId(), static_cast<int>(Model::TabLabelDisplay::textOnly));
    QCOMPARE(written.size(), 2);
}

void SettingsWindowTest::commenterWrittenOnEveryKeystroke()
{
    ConverterModel &model = m_app->model();
    settings().tabs()->setCurrentIndex(1);
    StandardTextField *field = settings().commenterField();
    // With everything selected, the first letter replaces the name already there; otherwise "Ana"
    // would be added to it.
    field->selectAll();
    QTest::keyClicks(field, u"Ana"_qs);
    QCOMPARE(model.imports().commenterName(), u"Ana"_qs);
    QTest::keyClick(field, Qt::Key_Backspace);
    // Neither Return nor a change of focus comes in between: the model must follow from "Ana" to
    // "An" on the key alone.
    QCOMPARE(model.imports().commenterName(), u"An"_qs);
    // Two more steps take "An" to nothing. An empty name has to be kept as empty, and the field
    // must not fill itself again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(model.imports().commenterName(), QString());
    QCOMPARE(field->text(), QString());

    settings().overrideBox()->click();
    QVERIFY(model.imports().overrideImportedCommenter());
    // The way back: setting the model alone has to clear the tick made by the click.
    model.imports().setOverrideImportedCommenter(false);
    QVERIFY(!settings().overrideBox()->isChecked());
}

void SettingsWindowTest::addingAFolder()
{
    ConverterModel &model = m_app->model();
    settings().tabs()->setCurrentIndex(2);
    const QString folder = m_fixture->path(u"Footage"_qs);
    // The folder must be on disk first, because a missing one is not listed, as the next test
    // shows.
    QVERIFY(QDir().mkpath(folder));

    // Through the dialog, modal to the Settings window.
    QTest::mouseClick(settings().addButton(), Qt::LeftButton);
    // The dialog is there once the click has returned, so it has to be opened without blocking; a
    // nested event loop would hold the click up.
    QFileDialog *dialog = settings().folderDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &settings());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    dialog->selectFile(folder);
    // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
    QCOMPARE(listed(settings().folderList()), QStringList{folder});
    QCOMPARE(model.library().referenceFolders(), QStringList{folder});

    // A library put there afterwards is found when the same folder is added again: one entry,
    // and discovery runs anew.
    const QString library = folder + u"/Cut.fcpbundle"_qs;
    // An empty folder with this suffix is enough to be discovered as a library.
    QVERIFY(QDir().mkpath(library));
    settings().addFolder(folder);
    QCOMPARE(listed(settings().folderList()), QStringList{folder});
    // Discovery may finish later and is waited for, while the folder list has to be right at once.
    QTRY_VERIFY(model.library().discoveredLibraries().contains(library));
    WindowTest::grabForReview(settings(), u"settings-folders"_qs);
}

void SettingsWindowTest::removingAFolderKeepsTheOthers()
{
    ConverterModel &model = m_app->model();
    const QStringList folders{m_fixture->path(u"A"_qs), m_fixture->path(u"B"_qs), m_fixture->path(u"C"_qs)};
    for (const QString &folder : folders) {
        QVERIFY(QDir().mkpath(folder));
        settings().addFolder(folder);
    }
    QCOMPARE(listed(settings().folderList()), folders);
    // C's drive goes away: it is not listed, but it stays stored.
    QVERIFY(QDir(folders.at(2)).removeRecursively());
    // The list is brought up to date by this call; the test does not count on the loss of a folder
    // being noticed by itself.
    model.library().reloadReferenceFolders();
    QCOMPARE(listed(settings().folderList()), folders.mid(0, 2));

    QVERIFY(!settings().removeButton()->isEnabled());
    settings().folderList()->item(0)->setSelected(true);
    QVERIFY(settings().removeButton()->isEnabled());
    // Only A and B are listed at this point. Storing just what the list shows after the removal
    // would write B alone and lose C.
    QTest::mouseClick(settings().removeButton(), Qt::LeftButton);
    QCOMPARE(listed(settings().folderList()), QStringList{folders.at(1)});
    QVERIFY(settings().folderList()->selectedItems().isEmpty());
    QVERIFY(!settings().removeButton()->isEnabled());

    QVERIFY(QDir().mkpath(folders.at(2)));
    // mid(1) is B and C: only A, which was removed, may be missing from the stored folders, and
    // their order stays.
    QCOMPARE(LibraryTarget::searchFolders(m_fixture->settings()), folders.mid(1));
}

void SettingsWindowTest::automaticCheck()
{
    QTabWidget *tabs = settings().tabs();
    tabs->setCurrentIndex(3);
    QCheckBox *box = settings().automaticCheckBox();
    QVERIFY(!box->isChecked());
    QVERIFY(settings().checkNowButton()->isEnabled());
    box->click();
    QCOMPARE(m_updates->checks, true);
    QCOMPARE(m_updates->writes, 1);

    // The updater changed its setting itself: the tab shows it when opened again, writing
    // nothing.
    tabs->setCurrentIndex(0);
    // Assigned past the setter, so the count stays at the 1 from the click. Clearing the tick on
    // the page must not raise it to 2.
    m_updates->checks = false;
    m_updates->canCheck = false;
    tabs->setCurrentIndex(3);
    QVERIFY(!box->isChecked());
    QVERIFY(!settings().checkNowButton()->isEnabled());
    QCOMPARE(m_updates->writes, 1);

    m_updates->canCheck = true;
    // Leaving and returning enables the button again. Without that, the click below would fall on
    // a disabled button and checksRun would stay 0.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(3);
    QTest::mouseClick(settings().checkNowButton(), Qt::LeftButton);
    QCOMPARE(m_updates->checksRun, 1);
}

VELLUMAR_WINDOW_TEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
