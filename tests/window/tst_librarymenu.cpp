/*
 * Checks the library menu in three steps: the title rule as plain data, the entries and commands
 * of the opened menu, and the label at rest, during a scan and with a long name. The menu reads
 * its libraries from the model and sends picker requests through askModel, so the tests act on one
 * side and check the other. Entries are read or triggered inside the callback given to
 * whileMenuOpen, while the menu is open. Menu contents come from libraries made in a temporary
 * home, while the label tests set the model's state directly through LookupTesting.
 */
#include "lookuptesting.h"
#include "panetesting.h"
#include "windowfixture.h"
#include "model/storedsettings.h"
#include "model/windowrequests.h"
#include "views/symbols.h"
#include "views/viewstyle.h"
#include "window/elidinglabel.h"
#include "window/librarymenu.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using Window::LibraryMenu;

namespace {

/// The picker requests of a menu go to the model, as in the window.
Window::PickerRequest askModel(ConverterModel &model)
{
    // The request holds the model by reference, so the model has to outlive the menu. The tests
    // declare the menu after the model, which destroys the menu first.
    return [&model](Model::FilePickerKind kind) { model.requests().presentPicker(kind); };
}

} // namespace

class LibraryMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void itemTitles_data();
    void itemTitles();
    void withoutLibrariesOnlyTheTwoCommands();
    void choosingADiscoveredLibrary();
    void commandsAskTheModelForAPicker_data();
    void commandsAskTheModelForAPicker();
    void labelFollowsScanAndChoice();
    void longNameIsElidedAtTheTail();
};

// A title is the file name without its last extension, a dash, and the folder, with the home at
// its start written as "~". The folder is what tells two libraries of the same name apart.
void LibraryMenuTest::itemTitles_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("title");
    QTest::newRow("in the home's Movies") << u"/home/anna/Movies/Spring Cut.fcpbundle"_qs << u"/home/anna"_qs
                                          << u"Spring Cut — ~/Movies"_qs;
    QTest::newRow("same name elsewhere") << u"/srv/edit/Spring Cut.fcpbundle"_qs << u"/home/anna"_qs
                                         << u"Spring Cut — /srv/edit"_qs;
    // The folder is the home itself, so the title ends in a bare "~" with no slash after it.
    QTest::newRow("directly in the home") << u"/home/anna/Spring Cut.fcpbundle"_qs << u"/home/anna"_qs
                                          << u"Spring Cut — ~"_qs;
    // "/home/anna2" begins with the characters of "/home/anna". The match has to end at a path
    // separator, or the title would read "~2".
    QTest::newRow("a sibling that only starts like the home")
        << u"/home/anna2/Cut.fcpbundle"_qs << u"/home/anna"_qs << u"Cut — /home/anna2"_qs;
    // Two edges in one row: the dot inside "v1.2" stays, and a home written with a trailing slash
    // still shortens to "~".
    QTest::newRow("only the last extension goes") << u"/home/anna/v1.2.fcpbundle"_qs << u"/home/anna/"_qs
                                                  << u"v1.2 — ~"_qs;
}

void LibraryMenuTest::itemTitles()
{
    QFETCH(QString, library);
    QFETCH(QString, home);
    QFETCH(QString, title);
    QCOMPARE(LibraryMenu::itemTitle(library, home), title);
}

// An empty list of libraries brings no separator either. The row numbers in the picker test below
// rest on this.
void LibraryMenuTest::withoutLibrariesOnlyTheTwoCommands()
{
    PaneTesting::TemporaryHome home;
    ModelFixture fixture;
    auto model = home.makeModel(fixture);
    QVERIFY(model);
    QVERIFY(model->library().discoveredLibraries().isEmpty());
    LibraryMenu menu(model->library(), askModel(*model));
    menu.show();
    QStringList items;
    QVERIFY(PaneTesting::whileMenuOpen(&menu, [&](QMenu *open) { items = PaneTesting::itemTexts(open); }));
    QCOMPARE(items, (QStringList{u"Search a Folder…"_qs, u"Other…"_qs}));
}

void LibraryMenuTest::choosingADiscoveredLibrary()
{
    PaneTesting::TemporaryHome home;
    // The library has to exist before the model is made, because the discovered list is compared
    // below without waiting.
    QVERIFY(home.makeLibrary(u"Videos/Spring Cut.fcpbundle"_qs, {u"Comments"_qs}));
    ModelFixture fixture;
    auto model = home.makeModel(fixture);
    QVERIFY(model);
    const QString library = home.path(u"Videos/Spring Cut.fcpbundle"_qs);
    QCOMPARE(model->library().discoveredLibraries(), QStringList{library});

    LibraryMenu menu(model->library(), askModel(*model));
    menu.show();
    QStringList items;
    QVERIFY(PaneTesting::whileMenuOpen(&menu, [&](QMenu *open) {
        items = PaneTesting::itemTexts(open);
        // A failed comparison here leaves only the lambda: the entry is then not triggered, and
        // the checks after the menu closes still run.
        QCOMPARE(Views::symbolOf(open->actions().constFirst()), u"square.grid.2x2"_qs);
        open->actions().constFirst()->trigger();
    }));
    // The "-" is the separator between the libraries and the two commands.
    QCOMPARE(items, (QStringList{u"Spring Cut — ~/Videos"_qs, u"-"_qs, u"Search a Folder…"_qs, u"Other…"_qs}));
    QCOMPARE(model->library().libraryLocation(), std::optional(library));
    // The model stored the choice; the view wrote no setting of its own.
    QVERIFY(fixture.settings().value(StoredSettings::finalCutLibraryBookmarkKey).isValid());
    QCOMPARE(menu.nameLabel()->text(), u"Spring Cut"_qs);
    QCOMPARE(menu.accessibleName(), u"Library: Spring Cut"_qs);
    QCOMPARE(Views::symbolOf(menu.symbolLabel()), u"square.grid.2x2"_qs);

    // The menu is read again each time it opens: a library found later is listed.
    QVERIFY(home.makeLibrary(u"Videos/Archive.fcpbundle"_qs));
    model->library().reloadReferenceFolders();
    // The new library reaches the list some time after the reload is asked for, so the menu is
    // opened only once the model knows both.
    QTRY_COMPARE(model->library().discoveredLibraries().size(), 2);
    QVERIFY(PaneTesting::whileMenuOpen(&menu, [&](QMenu *open) { items = PaneTesting::itemTexts(open); }));
    // Archive stands first although it was made second, so a new library is not simply added at
    // the end.
    QCOMPARE(items.mid(0, 3), (QStringList{u"Archive — ~/Videos"_qs, u"Spring Cut — ~/Videos"_qs, u"-"_qs}));
}

void LibraryMenuTest::commandsAskTheModelForAPicker_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<Model::FilePickerKind>("picker");
    // The numbers are positions in a menu without libraries. With one library listed, its entry
    // and the separator would move the commands to 2 and 3.
    QTest::newRow("Search a Folder…") << 0 << Model::FilePickerKind::referenceFolder;
    QTest::newRow("Other…") << 1 << Model::FilePickerKind::library;
}

void LibraryMenuTest::commandsAskTheModelForAPicker()
{
    QFETCH(int, item);
    QFETCH(Model::FilePickerKind, picker);
    PaneTesting::TemporaryHome home;
    ModelFixture fixture;
    auto model = home.makeModel(fixture);
    QVERIFY(model);
    LibraryMenu menu(model->library(), askModel(*model));
    menu.show();
    QVERIFY(PaneTesting::whileMenuOpen(&menu, [&](QMenu *open) { open->actions().at(item)->trigger(); }));
    QTRY_COMPARE(model->requests().activePicker(), std::optional(picker));
}

void LibraryMenuTest::labelFollowsScanAndChoice()
{
    WindowFixture fixture;
    ConverterModel &model = fixture.model();
    LibraryMenu menu(model.library(), askModel(model));
    menu.show();
    // With no library chosen, text, colour, symbol and accessible name change together. The
    // accessible name is a wording of its own, without the ellipsis.
    QCOMPARE(menu.nameLabel()->text(), u"Choose a Library…"_qs);
    QCOMPARE(menu.nameLabel()->palette().color(QPalette::WindowText), Views::warningColor());
    QCOMPARE(Views::symbolOf(menu.symbolLabel()), u"exclamationmark.triangle.fill"_qs);
    QCOMPARE(menu.accessibleName(), u"Choose a library"_qs);
    QVERIFY(!menu.busyIndicator()->isVisible());

    // During a scan the indicator stands before the prompt or the name.
    LookupTesting::setIsScanningLibrary(model, true);
    QVERIFY(menu.busyIndicator()->isVisible());
    QVERIFY(menu.busyIndicator()->geometry().right() < menu.nameLabel()->geometry().left());
    // The choice arrives while the scan still runs: the name and its colour have to follow at
    // once, without waiting for the scan to end.
    LookupTesting::setLibraryLocation(model, fixture.base.path(u"Edit.fcpbundle"_qs));
    QCOMPARE(menu.nameLabel()->text(), u"Edit"_qs);
    QVERIFY(menu.nameLabel()->palette().color(QPalette::WindowText) != Views::warningColor());
    LookupTesting::setIsScanningLibrary(model, false);
    QTRY_VERIFY(!model.library().isScanningLibrary());
    QVERIFY(!menu.busyIndicator()->isVisible());
}

void LibraryMenuTest::longNameIsElidedAtTheTail()
{
    WindowFixture fixture;
    ConverterModel &model = fixture.model();
    LibraryMenu menu(model.library(), askModel(model));
    menu.show();
    const QString name = u"A very long library name that cannot fit into the control column"_qs;
    LookupTesting::setLibraryLocation(model, fixture.base.path(name + u".fcpbundle"_qs));
    // The hint stays within the limit however long the name is, so a long name cannot widen the
    // column.
    QVERIFY(menu.sizeHint().width() <= 240);
    // The menu was shown before the name was set, so it is brought to its new hint before the
    // elided text is read.
    menu.resize(menu.sizeHint());
    // The label keeps the full name as its text. Only shownText carries the shortened form, which
    // loses its end and keeps its start.
    QCOMPARE(menu.nameLabel()->text(), name);
    QVERIFY(menu.nameLabel()->shownText().endsWith(u'…'));
    QVERIFY(menu.nameLabel()->shownText().startsWith(u"A very"_qs));
    WindowTest::grabForReview(menu, u"librarymenu-long"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(LibraryMenuTest)
#include "tst_librarymenu.moc"
