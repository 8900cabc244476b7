/*
 * Drives the export panes with real key presses and mouse clicks and compares what the widgets
 * show with what the export settings hold, in both directions. A test picks its tab with
 * setSelectedTab(), fetches widgets by type and object name through find(), acts on them and reads
 * the model, or sets the model and reads the widgets. Qt Test runs init() and cleanup() around
 * each test function and each data row, so a row starts with a new model and window. m_memory is
 * the exception: it lives as long as the test object.
 */
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "window/avidpane.h"
#include "window/davinciresolvepane.h"
#include "window/finalcutpane.h"
#include "window/premierepane.h"
#include "window/reportpane.h"
#include "window/subtitlespane.h"
#include "window/tabsizing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using Model::ExportTab;
using Window::DocumentWindow;

// The DaVinci Resolve, Premiere Pro, Avid and Subtitles panes on the real window and model.
class EditorPanesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void footerCases_data();
    void footerCases();
    void includeIsOneSettingInFivePanes();
    void togglesStayInsideTheirPane();
    void togglesTakeTheRoomTheWindowGives();
    void colourLists();
    void textFields_data();
    void textFields();
    void clearedTrackShowsThePlaceholder();
    void subtitleDuration();
    void storedDurationOutOfRangeIsShownClamped();

private:
    // Gives nullptr for a tab without a case, such as the report tab; the two toggle tests look
    // that pane up themselves.
    [[nodiscard]] QWidget *pane(ExportTab tab) const;
    // Searches the whole widget tree below the pane, hidden widgets included, and needs both the
    // type and the object name to match. Callers use the result unchecked, so the names passed
    // here must follow the panes' object names.
    template<typename T>
    [[nodiscard]] T *find(ExportTab tab, const QString &name) const
    {
        return pane(tab)->findChild<T *>(name);
    }
    [[nodiscard]] QWidget *footer(ExportTab tab) const;

    // Declared in the order they are built: members are destroyed in reverse, so the window would
    // go before the model it shows even without cleanup().
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<DocumentWindow> m_window;
};

void EditorPanesTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    WindowTesting::openReview(*m_model);
    // A failed check in init() makes Qt Test skip the test function, so the tests may use source()
    // and m_window without asking again.
    QVERIFY(m_model->hasSource());
    m_window = WindowTesting::showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
}

void EditorPanesTest::cleanup()
{
    // The window was built on *m_model and the model came from the fixture, so they are taken down
    // from the outside in.
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
}

QWidget *EditorPanesTest::pane(ExportTab tab) const
{
    switch (tab) {
    case ExportTab::finalCutPro:
        return m_window->findChild<Window::FinalCutPane *>();
    case ExportTab::daVinci:
        return m_window->findChild<Window::DaVinciResolvePane *>();
    case ExportTab::premiere:
        return m_window->findChild<Window::PremierePane *>();
    case ExportTab::avid:
        return m_window->findChild<Window::AvidPane *>();
    case ExportTab::subtitles:
        return m_window->findChild<Window::SubtitlesPane *>();
    default:
        return nullptr;
    }
}

// pane() returns a plain QWidget, while footer() is called on the concrete pane classes. Each cast
// is valid because pane() searched for that very class under the same tab. Final Cut has no case
// here and yields nullptr.
QWidget *EditorPanesTest::footer(ExportTab tab) const
{
    switch (tab) {
    case ExportTab::daVinci:
        return static_cast<Window::DaVinciResolvePane *>(pane(tab))->footer();
    case ExportTab::premiere:
        return static_cast<Window::PremierePane *>(pane(tab))->footer();
    case ExportTab::avid:
        return static_cast<Window::AvidPane *>(pane(tab))->footer();
    case ExportTab::subtitles:
        return static_cast<Window::SubtitlesPane *>(pane(tab))->footer();
    default:
        return nullptr;
    }
}

// An empty warning means that the footer must be hidden. Rows that break two rules at once fix
// which message wins: "No comment selected." comes before the timecode message.
void EditorPanesTest::footerCases_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("allExcluded");
    QTest::addColumn<QString>("warning");
    const QString none;
    const QString noComment = u"No comment selected."_qs;
    const QString badTimecode = u"Not a timecode: use HH:MM:SS:FF."_qs;
    // This row and the next sit on both sides of the limit: at 24 fps the frames of a second run
    // from 0 to 23, so 24 is refused and 23 is accepted.
    QTest::newRow("Resolve, frame 24 at 24 fps") << ExportTab::daVinci << u"01:00:00:24"_qs << false << badTimecode;
    QTest::newRow("Resolve, frame 23 at 24 fps") << ExportTab::daVinci << u"01:00:00:23"_qs << false << none;
    QTest::newRow("Resolve, all excluded wins") << ExportTab::daVinci << u"1:00:00"_qs << true << noComment;
    QTest::newRow("Premiere, three fields") << ExportTab::premiere << u"1:00:00"_qs << false << badTimecode;
    QTest::newRow("Premiere, all excluded wins") << ExportTab::premiere << u"nonsense"_qs << true << noComment;
    QTest::newRow("Premiere, valid") << ExportTab::premiere << u"00:00:10:00"_qs << false << none;
    // An emptied field is an error here; the placeholder does not stand in as the value.
    QTest::newRow("Avid, empty") << ExportTab::avid << QString() << false << badTimecode;
    QTest::newRow("Avid, all excluded, valid") << ExportTab::avid << u"01:00:00:00"_qs << true << noComment;
    // The start column stays empty for Subtitles because footerCases() types no timecode in that
    // pane.
    QTest::newRow("Subtitles, all excluded") << ExportTab::subtitles << QString() << true << noComment;
    QTest::newRow("Subtitles, one included") << ExportTab::subtitles << QString() << false << none;
}

void EditorPanesTest::footerCases()
{
    QFETCH(ExportTab, tab);
    QFETCH(QString, start);
    QFETCH(bool, allExcluded);
    QFETCH(QString, warning);
    // The rows ending in frame 23 and 24 are meaningful at this rate alone, so a fixture with
    // another rate must fail here and not further down.
    QCOMPARE(m_model->source()->frameRate.nominalRate(), 24);
    m_model->exports().setSelectedTab(tab);
    if (tab != ExportTab::subtitles) {
        auto *field = find<QLineEdit>(tab, u"startTimecode"_qs);
        // Select all and Backspace remove the preset value as a user would, through the field's
        // editing path. With an empty start, keyClicks() then types nothing and the field stays
        // empty, which is the "Avid, empty" row.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, start);
    }
    if (allExcluded) {
        // The loop walks its own list, so changing the comments through setIncluded() cannot
        // disturb the iteration.
        const QList<ReviewComment> comments = m_model->editing().visibleComments();
        for (const ReviewComment &comment : comments)
            m_model->editing().setIncluded(false, comment);
    }
    QWidget *line = footer(tab);
    // isVisible() is true just when all ancestors are visible too, so this depends on the tab
    // having been selected above.
    QCOMPARE(line->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(line->findChild<QLabel *>(u"footerWarningText"_qs)->text(), warning);
    WindowTest::grabForReview(*pane(tab)->parentWidget(), u"footer-"_qs + QString::fromLatin1(QTest::currentDataTag()));
}

void EditorPanesTest::includeIsOneSettingInFivePanes()
{
    // The two lists run in parallel: texts.at(i) is the wording expected in the pane of
    // tabs.at(i). A pane added to one needs its entry at the same place in the other.
    const QList<ExportTab> tabs{ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere, ExportTab::avid,
                                ExportTab::subtitles};
    const QStringList texts{u"Commenter's name in the marker"_qs, u"Commenter's name in the marker"_qs,
                            u"Commenter's name as the marker name"_qs, u"Commenter's name in the marker"_qs,
                            u"Commenter's name in the caption"_qs};
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        QCOMPARE(find<QCheckBox>(tabs.at(index), u"includeCommenter"_qs)->text(), texts.at(index));
        // The setting starts switched on, so the single click further down switches it off.
        QVERIFY(find<QCheckBox>(tabs.at(index), u"includeCommenter"_qs)->isChecked());
    }
    m_model->exports().setSelectedTab(ExportTab::daVinci);
    QTest::mouseClick(find<QCheckBox>(ExportTab::daVinci, u"includeCommenter"_qs), Qt::LeftButton);
    QVERIFY(!m_model->exports().includeCommenter());
    // One click in the Resolve pane must reach the other four as well, although their tabs are not
    // selected; findChild() finds their boxes all the same.
    for (ExportTab tab : tabs)
        QVERIFY2(!find<QCheckBox>(tab, u"includeCommenter"_qs)->isChecked(), qPrintable(Model::title(tab)));
}

void EditorPanesTest::togglesStayInsideTheirPane()
{
    // A toggle's text is one line: where the pane is too narrow for it, it ends in "…" inside
    // the pane and the tooltip tells the whole text, instead of being cut at the pane's edge.
    for (const ExportTab tab : {ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere, ExportTab::avid,
                                ExportTab::subtitles, ExportTab::report}) {
        m_model->exports().setSelectedTab(tab);
        QWidget *shown = tab == ExportTab::report ? m_window->findChild<Window::ReportPane *>() : pane(tab);
        QVERIFY(shown);
        // Retried while events are processed, since the pane may not be visible the moment the tab
        // changes.
        QTRY_VERIFY(shown->isVisible());
        const QList<QCheckBox *> toggles = shown->findChildren<QCheckBox *>();
        // With an empty list the loop below would pass without having checked anything.
        QVERIFY(!toggles.isEmpty());
        for (QCheckBox *toggle : toggles) {
            const QString name = Model::title(tab) + u": "_qs + toggle->text();
            // A toggle may sit in nested containers, so its corner is mapped to the pane's
            // coordinates; geometry() would be relative to its direct parent.
            const QRect inPane(toggle->mapTo(shown, QPoint(0, 0)), toggle->size());
            QVERIFY2(shown->rect().contains(inPane), qPrintable(name));
            // The size hint is the width the whole text asks for. A hint of 260 in a toggle 240
            // wide does not fit, so the tooltip must repeat the text; a hint of 200 fits, and the
            // tooltip must be empty.
            const bool fits = toggle->sizeHint().width() <= toggle->width();
            QVERIFY2(toggle->toolTip() == (fits ? QString() : toggle->text()), qPrintable(name));
        }
    }
}

void EditorPanesTest::togglesTakeTheRoomTheWindowGives()
{
    // The main column of the window's first size has room for every toggle's whole text, even
    // one longer than the pane's control column: none is shortened.
    bool longerThanItsColumn = false;
    for (const ExportTab tab : {ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere, ExportTab::avid,
                                ExportTab::subtitles, ExportTab::report}) {
        m_model->exports().setSelectedTab(tab);
        // Widths read while the window is still resizing would be passing values, so the measuring
        // waits for the end.
        QTRY_VERIFY(!m_window->isResizing());
        QWidget *shown = tab == ExportTab::report ? m_window->findChild<Window::ReportPane *>() : pane(tab);
        QTRY_VERIFY(shown->isVisible());
        // Delivers layout requests still in the queue, so that the toggles have their final
        // geometry.
        QApplication::processEvents();
        const QList<QCheckBox *> toggles = shown->findChildren<QCheckBox *>();
        for (QCheckBox *toggle : toggles) {
            const QString name = Model::title(tab) + u": "_qs + toggle->text();
            QVERIFY2(toggle->width() >= toggle->sizeHint().width(), qPrintable(name));
            QVERIFY2(toggle->toolTip().isEmpty(), qPrintable(name));
            // Measured against the window's main column, not the pane, because here the question
            // is whether the room of the column is used.
            const QRect inColumn(toggle->mapTo(m_window->mainColumn(), QPoint(0, 0)), toggle->size());
            QVERIFY2(m_window->mainColumn()->rect().contains(inColumn), qPrintable(name));
            // Remembers whether some toggle on any of the tabs was wider than 240, the width
            // subtitleDuration() expects of the duration box.
            longerThanItsColumn = longerThanItsColumn || toggle->width() > 240;
        }
        if (tab == ExportTab::report)
            WindowTest::grabForReview(*m_window, u"report-pane-toggles"_qs);
    }
    // Without one such toggle the test would pass even if toggles were held to the control column.
    QVERIFY(longerThanItsColumn);
}

void EditorPanesTest::colourLists()
{
    const auto items = [](const QComboBox *picker) {
        QStringList texts;
        for (int index = 0; index < picker->count(); ++index)
            texts.append(picker->itemText(index));
        return texts;
    };
    auto *resolve = find<QComboBox>(ExportTab::daVinci, u"markerColor"_qs);
    auto *avid = find<QComboBox>(ExportTab::avid, u"markerColor"_qs);
    // The order counts as well as the names: the End key below relies on Cream being the last
    // entry.
    QCOMPARE(items(resolve), (QStringList{u"Blue"_qs, u"Cyan"_qs, u"Green"_qs, u"Yellow"_qs, u"Red"_qs, u"Pink"_qs,
                                          u"Purple"_qs, u"Fuschia"_qs, u"Rose"_qs, u"Lavender"_qs, u"Sky"_qs,
                                          u"Mint"_qs, u"Lemon"_qs, u"Sand"_qs, u"Cocoa"_qs, u"Cream"_qs}));
    QCOMPARE(items(avid), (QStringList{u"Red"_qs, u"Green"_qs, u"Blue"_qs, u"Cyan"_qs, u"Magenta"_qs, u"Yellow"_qs,
                                       u"Black"_qs, u"White"_qs}));
    QCOMPARE(resolve->currentText(), u"Blue"_qs);
    QCOMPARE(avid->currentText(), u"Red"_qs);

    m_model->exports().setSelectedTab(ExportTab::daVinci);
    resolve->setFocus();
    // End jumps to the last entry, which must arrive in the model as cream. This is the way from
    // widget to model.
    QTest::keyClick(resolve, Qt::Key_End);
    QCOMPARE(m_model->exports().davinciColor(), EDLBuilder::MarkerColor::cream);
    // The way back: a value set in the model must show in the Avid picker even while the Resolve
    // tab is selected.
    m_model->exports().setAvidColor(AvidTXTBuilder::MarkerColor::white);
    QCOMPARE(avid->currentText(), u"White"_qs);
}

void EditorPanesTest::textFields_data()
{
    QTest::addColumn<ExportTab>("tab");
    // Object name of the field; its caption label is looked up under the same name with "Caption"
    // added, so "track" leads to "trackCaption".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("caption");
    // Just the beginning of the tooltip is compared, so its later wording can change freely.
    QTest::addColumn<QString>("tipStart");
    QTest::newRow("Resolve start") << ExportTab::daVinci << u"startTimecode"_qs << u"01:00:00:00"_qs << 120
                                   << u"Timeline start timecode"_qs
                                   << u"Where the reviewed clip starts on your timeline."_qs << u"Resolve reads"_qs;
    QTest::newRow("Premiere sequence") << ExportTab::premiere << u"sequenceName"_qs << u"Comments"_qs << 236
                                       << u"Sequence name"_qs << u"Name of the created sequence."_qs
                                       << u"Name of the sequence created on XML import."_qs;
    QTest::newRow("Premiere start") << ExportTab::premiere << u"startTimecode"_qs << u"00:00:00:00"_qs << 120
                                    << u"Timeline start timecode"_qs << u"Start timecode of the sequence."_qs
                                    << u"Start timecode for the exported Premiere sequence."_qs;
    QTest::newRow("Avid track") << ExportTab::avid << u"track"_qs << u"V1"_qs << 120 << u"Track name"_qs
                                << u"Track the locators attach to."_qs
                                << u"Track the locators are attached to (e.g. V1, A1)."_qs;
    QTest::newRow("Avid start") << ExportTab::avid << u"startTimecode"_qs << u"01:00:00:00"_qs << 120
                                << u"Timeline start timecode"_qs
                                << u"Where the reviewed clip starts on your timeline."_qs << u"Avid reads"_qs;
}

void EditorPanesTest::textFields()
{
    QFETCH(ExportTab, tab);
    QFETCH(QString, name);
    QFETCH(QString, placeholder);
    QFETCH(int, width);
    QFETCH(QString, accessibleName);
    QFETCH(QString, caption);
    QFETCH(QString, tipStart);
    m_model->exports().setSelectedTab(tab);
    auto *field = find<QLineEdit>(tab, name);
    auto *under = find<QLabel>(tab, name + u"Caption"_qs);
    QCOMPARE(field->placeholderText(), placeholder);
    // The height of 22 holds for all rows; the width comes from the row.
    QCOMPARE(field->size(), QSize(width, 22));
    QCOMPARE(field->accessibleName(), accessibleName);
    QCOMPARE(under->text(), caption);
    // The tooltip is the caption's; the field has none.
    QVERIFY(under->toolTip().startsWith(tipStart));
    QVERIFY(field->toolTip().isEmpty());
    // QRect::bottom() is top plus height minus one: a field at top 0 and 22 high ends at 21, so
    // the caption must start at 22 or lower. Both rectangles are relative to the parent, so the
    // two need the same one.
    QVERIFY(under->geometry().top() > field->geometry().bottom());
}

void EditorPanesTest::clearedTrackShowsThePlaceholder()
{
    m_model->exports().setSelectedTab(ExportTab::avid);
    auto *track = find<QLineEdit>(ExportTab::avid, u"track"_qs);
    QCOMPARE(track->text(), u"V1"_qs);
    track->setFocus();
    track->selectAll();
    QTest::keyClick(track, Qt::Key_Backspace);
    // The model keeps the empty text and does not put V1 back; V1 is then seen as the placeholder
    // alone.
    QCOMPARE(m_model->exports().avidTrack(), QString());
    QCOMPARE(track->text(), QString());
    QCOMPARE(track->placeholderText(), u"V1"_qs);
}

void EditorPanesTest::subtitleDuration()
{
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    auto *box = static_cast<Window::SubtitlesPane *>(pane(ExportTab::subtitles))->durationBox();
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 20);
    QCOMPARE(box->width(), 240);
    QVERIFY(box->toolTip().startsWith(u"How long each comment stays on screen"_qs));
    // Gives the key presses a known start, and shows that the box adds the unit to the number.
    m_model->exports().setSubtitleDuration(4);
    QCOMPARE(box->text(), u"4 s"_qs);
    box->setFocus();
    // More steps than the range has, to show that the box stops at its end. From 4, sixteen steps
    // reach 20 and the other fourteen change nothing; a box that wrapped round would end at 14.
    for (int step = 0; step < 30; ++step)
        QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(m_model->exports().subtitleDuration(), 20);
    QCOMPARE(box->text(), u"20 s"_qs);
    // Nineteen steps lead from 20 down to 1, and the remaining eleven must leave it there.
    for (int step = 0; step < 30; ++step)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(m_model->exports().subtitleDuration(), 1);
    QCOMPARE(box->text(), u"1 s"_qs);
    WindowTest::grabForReview(*pane(ExportTab::subtitles)->parentWidget(), u"subtitles-pane"_qs);
}

void EditorPanesTest::storedDurationOutOfRangeIsShownClamped()
{
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    auto *box = static_cast<Window::SubtitlesPane *>(pane(ExportTab::subtitles))->durationBox();
    m_model->exports().setSubtitleDuration(25);
    QCOMPARE(box->value(), 20);
    // Showing 20 must not write 20 back: the stored value stays at 25 until the user changes it.
    QCOMPARE(m_model->exports().subtitleDuration(), 25);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    // The step starts from the shown 20 and stores 19; counted from the stored 25 it would have
    // been 24.
    QCOMPARE(m_model->exports().subtitleDuration(), 19);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below
// for the meta-object code to be built.
VELLUMAR_WINDOW_TEST_MAIN(EditorPanesTest)
#include "tst_editorpanes.moc"
