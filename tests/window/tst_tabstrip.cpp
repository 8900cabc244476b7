/*
 * Drives the export area's tab strip from both sides: mouse clicks must change the selected tab in
 * the export settings, and a tab set in the settings must change the checked button and the shown
 * page. init() opens a fresh review for each test, and a test calls showArea() itself once the
 * settings it needs are in place. The four editor tabs share the last button, so several tests
 * look at which editor that button stands for.
 */
#include "model/exportsettings.h"
#include "windowfixture.h"
#include "views/symbols.h"
#include "window/optionpane.h"
#include "window/tabstrip.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTest>

using Model::ExportTab;
using Model::TabLabelDisplay;
using Window::ExportArea;
using Window::TabStripButton;

class TabStripTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void orderAndLaunchSelection();
    void nleReturnsToTheLastEditor();
    void labelStyles_data();
    void labelStyles();
    void editorMenu();
    void paneWidths();

private:
    void showArea();
    [[nodiscard]] QList<bool> selection() const;

    // The area is built on the fixture's export settings, so the fixture has to outlive it;
    // declared first, it is also destroyed last.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ExportArea> m_area;
};

void TabStripTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->open(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/review.csv")));
}

void TabStripTest::cleanup()
{
    // The area goes first because it refers to settings that belong to the fixture.
    m_area.reset();
    m_fixture.reset();
}

// Not part of init(), so that a test can change the settings first and see the area start from
// them.
void TabStripTest::showArea()
{
    m_area = std::make_unique<ExportArea>(m_fixture->exports());
    m_area->resize(800, 600);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
}

// The checked states in strip order. Comparing the whole list also proves that no second button
// stays checked.
QList<bool> TabStripTest::selection() const
{
    QList<bool> checked;
    for (TabStripButton *button : m_area->buttons())
        checked << button->isChecked();
    return checked;
}

void TabStripTest::orderAndLaunchSelection()
{
    showArea();
    QStringList order;
    for (TabStripButton *button : m_area->buttons())
        order << button->label() + u'|' + Views::symbolOf(button);
    // Label and symbol are joined, so one comparison covers the order, the texts and the icons.
    QCOMPARE(order, (QStringList{u"Review|person.crop.circle.badge.checkmark"_qs, u"PDF|doc.richtext"_qs,
                                 u"SRT|captions.bubble"_qs, u"NLE|timeline.selection"_qs}));
    QCOMPARE(m_area->editorGroupButton()->toolTip(), u"Export markers for non-linear editors."_qs);
    QCOMPARE(m_fixture->exports().selectedTab(), ExportTab::webReview);
    QCOMPARE(selection(), (QList<bool>{true, false, false, false}));
    QCOMPARE(m_area->panes()->currentWidget()->findChild<QWidget *>(u"pane_webReview"_qs)
                 ->isVisible(), true);

    // Clicking the selected button keeps it selected.
    QTest::mouseClick(m_area->buttons().at(0), Qt::LeftButton);
    QCOMPARE(selection(), (QList<bool>{true, false, false, false}));
    QTest::mouseClick(m_area->buttons().at(2), Qt::LeftButton);
    QCOMPARE(m_fixture->exports().selectedTab(), ExportTab::subtitles);
    QCOMPARE(selection(), (QList<bool>{false, false, true, false}));
}

void TabStripTest::nleReturnsToTheLastEditor()
{
    showArea();
    TabStripButton *nle = m_area->editorGroupButton();
    // Fresh settings: Final Cut Pro.
    QTest::mouseClick(nle, Qt::LeftButton);
    // No editor has been chosen yet, so the group button falls back to this one.
    QCOMPARE(m_fixture->exports().selectedTab(), ExportTab::finalCutPro);

    m_fixture->exports().setSelectedTab(ExportTab::daVinci);
    // Leaving for the PDF tab must not overwrite the remembered editor: the next click on the
    // group button returns to DaVinci Resolve.
    QTest::mouseClick(m_area->buttons().at(1), Qt::LeftButton);
    QCOMPARE(m_fixture->exports().selectedTab(), ExportTab::report);
    QTest::mouseClick(nle, Qt::LeftButton);
    QCOMPARE(m_fixture->exports().selectedTab(), ExportTab::daVinci);

    // Each editor tab checks the same fourth button but has its own page. The pages are stacked in
    // the order of the ExportTab values, so the tab's number is the page index.
    for (ExportTab tab : {ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere, ExportTab::avid}) {
        m_fixture->exports().setSelectedTab(tab);
        QCOMPARE(selection(), (QList<bool>{false, false, false, true}));
        QCOMPARE(m_area->panes()->currentIndex(), int(tab));
    }
}

void TabStripTest::labelStyles_data()
{
    QTest::addColumn<TabLabelDisplay>("display");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("label");
    QTest::newRow("icon and text") << TabLabelDisplay::iconAndText << true << true;
    QTest::newRow("icon only") << TabLabelDisplay::iconOnly << true << false;
    QTest::newRow("text only") << TabLabelDisplay::textOnly << false << true;
}

void TabStripTest::labelStyles()
{
    QFETCH(TabLabelDisplay, display);
    QFETCH(bool, icon);
    QFETCH(bool, label);
    // Set before showArea(), so the buttons are created in this style rather than switched to it.
    m_fixture->exports().setTabLabelDisplay(display);
    showArea();
    for (TabStripButton *button : m_area->buttons()) {
        QCOMPARE(button->height(), 48);
        QCOMPARE(button->showsIcon(), icon);
        QCOMPARE(button->showsLabel(), label);
    }
    // Icons alone make narrow buttons: a 20-wide box and the padding.
    if (!label)
        QCOMPARE(m_area->buttons().constFirst()->width(), 28);

    if (display == TabLabelDisplay::textOnly) {
        // Without the icon the label still sets the width.
        TabStripButton reference(u"doc.richtext"_qs, m_area->buttons().constFirst()->label());
        // The reference has the same label but another symbol, so equal widths show that the width
        // comes from the text.
        QCOMPARE(m_area->buttons().constFirst()->width(), reference.sizeHint().width());
    }
    // The number keeps the pictures of the three rows apart.
    WindowTest::grabForReview(*m_area, u"tabstrip-%1"_qs.arg(int(display)));
}

void TabStripTest::editorMenu()
{
    m_fixture->exports().setSelectedTab(ExportTab::premiere);
    showArea();
    // Searched inside this tab's own frame, since a picker elsewhere would prove nothing about
    // this pane.
    auto *picker = m_area->paneFrame(ExportTab::premiere)->findChild<QComboBox *>(u"editorPicker"_qs);
    QVERIFY(picker);
    QStringList titles;
    for (int index = 0; index < picker->count(); ++index)
        titles << picker->itemText(index);
    QCOMPARE(titles, (QStringList{u"Final Cut Pro"_qs, u"DaVinci Resolve"_qs, u"Premiere Pro"_qs,
                                  u"Avid Media Composer"_qs}));
    QCOMPARE(picker->currentText(), u"Premiere Pro"_qs);
    // Emits the signal a user's choice would send, without opening the popup. Index 3 is Avid
    // Media Composer in the list above; the signal alone does not move the picker's current index.
    picker->activated(3);
    QCOMPARE(m_fixture->exports().selectedTab(), ExportTab::avid);
    QCOMPARE(m_fixture->exports().lastSelectedEditor(), ExportTab::avid);
    QCOMPARE(m_area->panes()->currentIndex(), int(ExportTab::avid));
    // The other tabs have no Editor menu.
    QVERIFY(!m_area->paneFrame(ExportTab::report)->findChild<QComboBox *>(u"editorPicker"_qs));
}

void TabStripTest::paneWidths()
{
    showArea();
    for (ExportTab tab : {ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere, ExportTab::avid,
                          ExportTab::subtitles, ExportTab::report}) {
        // A stacked widget shows its current page and hides the others, so the tab is selected
        // before its frame is measured and tested for visibility.
        m_fixture->exports().setSelectedTab(tab);
        QCOMPARE(m_area->paneFrame(tab)->width(), Window::OptionPane::paneWidth);
        QVERIFY(m_area->paneFrame(tab)->isVisible());
    }
    // The width is set while the report tab is still showing, and must hold once the Web Review
    // pane comes to the front.
    m_area->setPaneWidth(ExportTab::webReview, 420);
    m_fixture->exports().setSelectedTab(ExportTab::webReview);
    QCOMPARE(m_area->paneFrame(ExportTab::webReview)->width(), 420);
}

VELLUMAR_WINDOW_TEST_MAIN(TabStripTest)
#include "tst_tabstrip.moc"
