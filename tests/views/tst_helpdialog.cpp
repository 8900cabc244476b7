/*
 * Checks the help dialog and the presenters that show it. The dialog tests build a dialog
 * directly, switch its section and read back sizes, rendered pixels, scroll position and key
 * labels. The presenter tests only set a flag on the requests object of a window fixture; a
 * presenter whose condition holds then makes the dialog on its own window. Closing that dialog
 * clears the flag, which leaves the way free for the next request.
 */
#include "windowfixture.h"

#include "model/windowrequests.h"
#include "platform/keylabel.h"
#include "views/helpdialog.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTest>

using Views::HelpDialog;

namespace {

// Reads the page on display, so the shortcuts section has to be selected first. The caller pairs
// labels with rows by index and so relies on the labels coming in row order.
QStringList shownKeyLabels(HelpDialog &help)
{
    QStringList labels;
    const QList<QLabel *> keys = help.pageArea()->widget()->findChildren<QLabel *>(u"shortcutKey"_qs);
    for (QLabel *key : keys)
        labels.append(key->text());
    return labels;
}

} // namespace

class HelpDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutIsFixed();
    void selectedSymbolShowsOnTheHighlight();
    void returnClosesFromEverySection();
    void everyPresentationStartsOnQuickStart();
    void longPageScrolls();
    void keyLabelsFollowTheMenuActions();
    void presenterClearsTheFlag();
};

void HelpDialogTest::layoutIsFixed()
{
    QWidget window;
    window.show();
    HelpDialog help(&window);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(help.size(), HelpDialog::fixedSize);
    // Equal limits are what keep the dialog from being resized.
    QCOMPARE(help.minimumSize(), help.maximumSize());
    QCOMPARE(help.windowModality(), Qt::WindowModal);
    QCOMPARE(help.pageArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!help.splitter()->isCollapsible(0));

    for (HelpDialog::Section section : HelpDialog::sections()) {
        help.setSection(section);
        WindowTest::grabForReview(help, u"help-"_qs + QString::number(static_cast<int>(section)));
    }

    // The handle dragged as far as it goes either way keeps the list within its limits.
    for (int position : {0, 100, 700}) {
        // The two sizes add up to the dialog's width, as they would with a dragged handle.
        help.splitter()->setSizes({position, HelpDialog::fixedSize.width() - position});
        const int width = help.sectionList()->width();
        QVERIFY2(width >= HelpDialog::listMinimumWidth && width <= HelpDialog::listMaximumWidth,
                 qPrintable(QString::number(width)));
    }
}

void HelpDialogTest::selectedSymbolShowsOnTheHighlight()
{
    QWidget window;
    window.show();
    HelpDialog help(&window);
    help.show();
    // Styles may draw a selection differently in an inactive window or an unfocused list, so the
    // dialog is activated and the list focused before any pixels are read.
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QListWidget *list = help.sectionList();
    list->setFocus();
    for (HelpDialog::Section section : HelpDialog::sections()) {
        help.setSection(section);
        QListWidgetItem *item = list->currentItem();
        QVERIFY(item->isSelected());
        // Rebuilds what the list would hand to its style, in order to ask the style where it puts
        // the icon. Both features have to be set, since the style lays out the row from them.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        // A list without an icon size of its own reports an invalid one; 16 by 16 then stands in.
        option.decorationSize = list->iconSize().isValid() ? list->iconSize() : QSize(16, 16);
        option.icon = item->icon();
        option.text = item->text();
        const QRect symbol = list->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, list);
        // Grabbed from the viewport, because visualItemRect gives viewport coordinates.
        const QImage row = list->viewport()->grab(symbol).toImage();
        // The corner pixel serves as the background, which requires that the symbol leaves its
        // corner empty.
        const QColor highlight = row.pixelColor(0, 0);
        // The symbol's own strokes stand out from the highlight behind it.
        int strokes = 0;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x) {
                const QColor pixel = row.pixelColor(x, y);
                // Lightness runs from 0 to 255. On a highlight of 100, a white pixel differs by
                // 155 and counts, while one of 150 differs by 50 and does not.
                strokes += qAbs(pixel.lightness() - highlight.lightness()) > 60 ? 1 : 0;
            }
        // More than 8 such pixels are required, so a few stray ones do not pass for a symbol.
        QVERIFY2(strokes > 8, qPrintable(item->text()));
    }
    WindowTest::grabForReview(help, u"help-selected-symbol"_qs);
}

void HelpDialogTest::returnClosesFromEverySection()
{
    QWidget window;
    window.show();
    for (HelpDialog::Section section : HelpDialog::sections()) {
        // Return closes the dialog, so each section gets a new one.
        HelpDialog help(&window);
        help.open();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        // Selects by list row, as a user would, which also checks that the row leads to the right
        // section.
        help.sectionList()->setCurrentRow(static_cast<int>(HelpDialog::sections().indexOf(section)));
        QCOMPARE(help.section(), section);
        // Sent to the list, which must let Return through to the dialog instead of using it up.
        QTest::keyClick(help.sectionList(), Qt::Key_Return);
        QVERIFY2(!help.isVisible(), qPrintable(HelpDialog::title(section)));
        QCOMPARE(help.result(), int(QDialog::Accepted));
    }
}

void HelpDialogTest::everyPresentationStartsOnQuickStart()
{
    WindowFixture fixture;
    QWidget &welcome = fixture.welcomeWindow();
    Views::HelpPresenter presenter(fixture.requests(), welcome, Views::HelpPresenter::PresentsWhen::noReviewOpen);
    // The first round leaves the dialog on another section; the second shows that this is not
    // carried over.
    for (int time = 0; time < 2; ++time) {
        fixture.requests().setIsShowingHelp(true);
        HelpDialog *help = presenter.dialog();
        QVERIFY(help);
        QCOMPARE(help->parentWidget(), &welcome);
        QCOMPARE(help->section(), HelpDialog::Section::quickStart);
        QCOMPARE(help->sectionList()->currentRow(), 0);
        help->setSection(HelpDialog::Section::shortcuts);
        help->accept();
        // The presenter may drop its dialog only once events have run, so this waits before the
        // flag is set again.
        QTRY_VERIFY(!presenter.dialog());
    }
}

void HelpDialogTest::longPageScrolls()
{
    HelpDialog help(nullptr);
    help.show();
    help.setSection(HelpDialog::Section::nleGuide);
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar *bar = help.pageArea()->verticalScrollBar();
    // The range stays at zero until the page has been laid out.
    QTRY_VERIFY(bar->maximum() > 0);
    // Moves to the bottom first, so that the zero read after the section change means a reset.
    bar->setValue(bar->maximum());
    QCOMPARE(bar->value(), bar->maximum());
    // A page built again starts at its top.
    help.setSection(HelpDialog::Section::shortcuts);
    QCOMPARE(bar->value(), 0);
}

void HelpDialogTest::keyLabelsFollowTheMenuActions()
{
    // A menu bar whose actions carry the shortcuts, some rebound: every row that names an action
    // shows that action's keys.
    QMainWindow menus;
    // Nothing hands this window to the dialog, which has to find the actions by itself, so they
    // are all set up before it is made.
    menus.setObjectName(u"Document"_qs);
    QMap<QString, QKeySequence> bound;
    // Counts the rows that name an action. It goes up inside the condition, before the key is
    // worked out, so count 0 gives Ctrl+Alt+F2, 3 gives F5, 6 gives F8, 9 gives F11, and 12 wraps
    // round to F2.
    int shift = 0;
    for (const Views::ShortcutRow &row : Views::shortcutRows()) {
        // Rows without an action have no shortcut that could be rebound.
        if (row.actionName.isEmpty())
            continue;
        auto *action = new QAction(row.actionName, &menus);
        action->setObjectName(row.actionName);
        // Every third action bound differently from the row's own keys.
        const QKeySequence keys = (shift++ % 3 == 0) ? QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key(Qt::Key_F1 + shift % 12)))
                                                     : row.keys;
        action->setShortcut(keys);
        menus.addAction(action);
        bound.insert(row.actionName, keys);
    }
    HelpDialog help(nullptr);
    help.setSection(HelpDialog::Section::shortcuts);
    const QList<Views::ShortcutRow> rows = Views::shortcutRows();
    const QStringList labels = shownKeyLabels(help);
    // Guards the loop, which uses one index for both lists.
    QCOMPARE(labels.size(), rows.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Views::ShortcutRow &row = rows.at(index);
        if (!row.actionName.isEmpty())
            QCOMPARE(labels.at(index), Platform::keyLabel(bound.value(row.actionName)));
    }
    QCOMPARE(labels.constLast(), u"F1"_qs);
    // Had the first row named an action, it would have been bound to Ctrl+Alt+F2 above, so Space
    // here also means that it names none.
    QCOMPARE(labels.constFirst(), Platform::keyLabel(QKeySequence(Qt::Key_Space)));
}

void HelpDialogTest::presenterClearsTheFlag()
{
    // One dialog, on the window the Help command belongs to; closing it clears the flag.
    WindowFixture fixture;
    // Both presenters watch the same requests under opposite conditions, so one flag must bring up
    // one dialog.
    Views::HelpPresenter onWelcome(fixture.requests(), fixture.welcomeWindow(),
                                   Views::HelpPresenter::PresentsWhen::noReviewOpen);
    Views::HelpPresenter onDocument(fixture.requests(), fixture.documentWindow(),
                                    Views::HelpPresenter::PresentsWhen::reviewOpen);
    fixture.requests().setIsShowingHelp(true);
    QVERIFY(onWelcome.dialog());
    QVERIFY(!onDocument.dialog());
    onWelcome.dialog()->reject();
    QVERIFY(!fixture.requests().isShowingHelp());

    // Opens a review, which hands the next request to the other presenter.
    QVERIFY(fixture.openComments());
    fixture.requests().setIsShowingHelp(true);
    QVERIFY(!onWelcome.dialog());
    QVERIFY(onDocument.dialog());
    // Escape takes the user's way out, where the first half called reject directly; either must
    // clear the flag at once.
    QTest::keyClick(onDocument.dialog(), Qt::Key_Escape);
    QVERIFY(!fixture.requests().isShowingHelp());
}

VELLUMAR_WINDOW_TEST_MAIN(HelpDialogTest)
#include "tst_helpdialog.moc"
