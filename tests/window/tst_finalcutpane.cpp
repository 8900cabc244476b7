/*
 * Tests the Final Cut pane on a live window: which rows it shows, how it offers, remembers and
 * forgets a library, what it says about the event and the clip name, and how its layout holds
 * under the notices bar. init() prepares a temporary home and a fixture but no window, so a test
 * calls showWindow() before it uses pane() or find(), both of which need m_window. From there a
 * test acts on a widget and checks the model, or changes the model and checks the widgets.
 */
#include "lookuptesting.h"
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "notinlibrary.h"
#include "model/storedsettings.h"
#include "panetesting.h"
#include "testvideo.h"
#include "views/textfields.h"
#include "window/elidinglabel.h"
#include "window/finalcutpane.h"
#include "window/heightglide.h"
#include "window/librarymenu.h"
#include "window/tabsizing.h"
#include "window/tabstrip.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMultiHash>
#include <QTest>
#include <QToolButton>

using Window::DocumentWindow;
using Window::FinalCutPane;

class FinalCutPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsAndPickers();
    void referenceTimelineRemovesTheClipRows();
    void menuWithoutLibraries();
    void choosingAndForgettingADiscoveredLibrary();
    void referenceFolderCaptions_data();
    void referenceFolderCaptions();
    void eventCaption();
    void clipNamePreview();
    void footerLeavesTheMissingVideoToTheVideoArea();
    void rowsKeepTheirHeightsUnderTheNoticesBar_data();
    void rowsKeepTheirHeightsUnderTheNoticesBar();

private:
    // Returns void because QVERIFY leaves the function with a plain return. Pass true to have a
    // library with one event, "Comments", in the temporary home.
    void showWindow(bool withLibrary = false);
    [[nodiscard]] FinalCutPane *pane() const { return m_window->findChild<FinalCutPane *>(); }
    template<typename T>
    [[nodiscard]] T *find(const QString &name) const
    {
        return pane()->findChild<T *>(name);
    }
    /// The visible row labels of the pane's sections, section by section.
    [[nodiscard]] QList<QStringList> visibleRowLabels() const;

    // The home is declared first and so destroyed last, after the model that was made from it.
    std::unique_ptr<PaneTesting::TemporaryHome> m_home;
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<DocumentWindow> m_window;
};

void FinalCutPaneTest::init()
{
    // The model is left to showWindow(), because a test may want a library on disk before the
    // model is made.
    m_home = std::make_unique<PaneTesting::TemporaryHome>();
    m_fixture = std::make_unique<ModelFixture>();
}

void FinalCutPaneTest::cleanup()
{
    // Reverse of the order in which they were built, so that nothing outlives what it was made
    // from.
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
    m_home.reset();
}

void FinalCutPaneTest::showWindow(bool withLibrary)
{
    // The library is written before the model exists, so it is already there whenever the model
    // looks for it.
    if (withLibrary)
        QVERIFY(m_home->makeLibrary(u"Videos/Spring Cut.fcpbundle"_qs, {u"Comments"_qs}));
    m_model = m_home->makeModel(*m_fixture);
    QVERIFY(m_model);
    WindowTesting::openReview(*m_model);
    QVERIFY(m_model->hasSource());
    // The tab is chosen before the window opens, so the pane is on show at the check below without
    // waiting.
    m_model->exports().setSelectedTab(Model::ExportTab::finalCutPro);
    m_window = WindowTesting::showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
    QVERIFY(pane() && pane()->isVisible());
}

// Takes each grid layout below the pane as a section and reads column 0 from top to bottom. Empty
// cells, other widgets and hidden labels are passed over. A section without a visible label still
// adds an empty list, so the indexes of the sections stay the same when rows disappear.
QList<QStringList> FinalCutPaneTest::visibleRowLabels() const
{
    QList<QStringList> sections;
    const QList<QGridLayout *> grids = pane()->findChildren<QGridLayout *>();
    for (const QGridLayout *grid : grids) {
        QStringList labels;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem *item = grid->itemAtPosition(row, 0);
            // itemAtPosition() gives null for an empty cell, and qobject_cast gives null for a
            // widget that is not a label.
            auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
            if (label && label->isVisible())
                labels.append(label->text());
        }
        sections.append(labels);
    }
    return sections;
}

namespace {

QStringList itemTexts(const QComboBox *picker)
{
    QStringList texts;
    for (int index = 0; index < picker->count(); ++index)
        texts.append(picker->itemText(index));
    return texts;
}

} // namespace

void FinalCutPaneTest::rowsAndPickers()
{
    showWindow();
    QCOMPARE(visibleRowLabels(), (QList<QStringList>{{u"Editor"_qs, u"Markers go"_qs, u"Marker type"_qs, u"Include"_qs},
                                                     {u"Library"_qs, u"Event"_qs, u"Clip Suffix"_qs, u"Clip Name"_qs}}));
    auto *target = find<QComboBox>(u"markersGo"_qs);
    auto *type = find<QComboBox>(u"markerType"_qs);
    // The order of the entries matters to the tests that move through this picker with Down and
    // Home.
    QCOMPARE(itemTexts(target), (QStringList{u"On the browser clip"_qs, u"On a reference timeline"_qs,
                                             u"On a reference timeline with title"_qs}));
    QCOMPARE(itemTexts(type), (QStringList{u"To-Do"_qs, u"Standard"_qs, u"Chapter"_qs}));
    QCOMPARE(target->width(), 240);
    QCOMPARE(type->width(), 240);
    QVERIFY(target->toolTip().startsWith(u"The reference timeline's title"_qs));
    QCOMPARE(find<QCheckBox>(u"includeCommenter"_qs)->text(), u"Commenter's name in the marker"_qs);

    // A choice goes to the model, and the model's value comes back.
    type->setFocus();
    // One step down from To-Do, the first entry, lands on Standard, so this also shows that To-Do
    // was the starting choice.
    QTest::keyClick(type, Qt::Key_Down);
    QCOMPARE(m_model->exports().markerType(), MarkerType::standard);
    m_model->exports().setMarkerType(MarkerType::chapter);
    QCOMPARE(type->currentText(), u"Chapter"_qs);
    WindowTest::grabForReview(*pane()->parentWidget(), u"finalcut-pane"_qs);
}

void FinalCutPaneTest::referenceTimelineRemovesTheClipRows()
{
    showWindow();
    auto *target = find<QComboBox>(u"markersGo"_qs);
    QVERIFY(m_model->exports().useBrowserClip());
    target->setFocus();
    // Moves from the first entry to the second, the reference timeline without a title.
    QTest::keyClick(target, Qt::Key_Down);
    QCOMPARE(m_model->exports().markerTarget(), Model::MarkerTarget::referenceTimeline);
    QVERIFY(!m_model->exports().useBrowserClip());
    // Index 1 is the library section; Clip Suffix and Clip Name must be gone from it.
    QCOMPARE(visibleRowLabels().at(1), (QStringList{u"Library"_qs, u"Event"_qs}));
    // Checked on its own because visibleRowLabels() reads the label column and would not notice a
    // field left behind.
    QVERIFY(!find<QLineEdit>(u"clipSuffix"_qs)->isVisible());
    // The next step reaches the third entry, the reference timeline with title.
    QTest::keyClick(target, Qt::Key_Down);
    QVERIFY(m_model->exports().includeTitles());
    // Home returns to the browser clip, and the hidden rows must come back.
    QTest::keyClick(target, Qt::Key_Home);
    QVERIFY(m_model->exports().useBrowserClip());
    QVERIFY(find<QLineEdit>(u"clipSuffix"_qs)->isVisible());
}

void FinalCutPaneTest::menuWithoutLibraries()
{
    showWindow();
    auto *menu = find<Window::LibraryMenu>(u"libraryMenu"_qs);
    QStringList items;
    // The texts are copied out while the menu is open; the comparison waits until it is closed
    // again.
    QVERIFY(PaneTesting::whileMenuOpen(menu, [&](QMenu *open) { items = PaneTesting::itemTexts(open); }));
    QCOMPARE(items, (QStringList{u"Search a Folder…"_qs, u"Other…"_qs}));
    QVERIFY(!find<QToolButton>(u"forgetLibrary"_qs)->isVisible());
    auto *caption = find<QLabel>(u"libraryCaption"_qs);
    QVERIFY(caption->isVisible());
    // The caption is the short form, and the tooltip gives the same message in full.
    QCOMPARE(caption->text(), u"Final Cut will ask where to import."_qs);
    QCOMPARE(caption->toolTip(), u"No library selected: Final Cut Pro will ask where to import on XML open."_qs);
}

void FinalCutPaneTest::choosingAndForgettingADiscoveredLibrary()
{
    showWindow(true);
    auto *menu = find<Window::LibraryMenu>(u"libraryMenu"_qs);
    auto *forget = find<QToolButton>(u"forgetLibrary"_qs);
    QStringList items;
    // The texts are read before the trigger, since triggering the first entry, the discovered
    // library, makes the choice.
    QVERIFY(PaneTesting::whileMenuOpen(menu, [&](QMenu *open) {
        items = PaneTesting::itemTexts(open);
        open->actions().constFirst()->trigger();
    }));
    // Just the first two entries are compared here; menuWithoutLibraries() covers the ones that
    // need no library.
    QCOMPARE(items.mid(0, 2), (QStringList{u"Spring Cut — ~/Videos"_qs, u"-"_qs}));
    QCOMPARE(m_model->library().libraryLocation(), std::optional(m_home->path(u"Videos/Spring Cut.fcpbundle"_qs)));
    // The menu entry names the folder as well, but the chosen library is shown by its name alone.
    QCOMPARE(menu->nameLabel()->text(), u"Spring Cut"_qs);
    QVERIFY(forget->isVisible());
    QCOMPARE(forget->accessibleName(), u"Forget library"_qs);
    QCOMPARE(forget->toolTip(), u"Forget this library"_qs);
    QVERIFY(!find<QLabel>(u"libraryCaption"_qs)->isVisible());
    // The choice is also written to the settings; forgetting it further down must remove the entry
    // again.
    QVERIFY(m_fixture->settings().value(StoredSettings::finalCutLibraryBookmarkKey).isValid());
    WindowTest::grabForReview(*pane()->parentWidget(), u"finalcut-library"_qs);

    QTest::mouseClick(forget, Qt::LeftButton);
    QCOMPARE(m_model->library().libraryLocation(), std::nullopt);
    QVERIFY(!m_fixture->settings().value(StoredSettings::finalCutLibraryBookmarkKey).isValid());
    QVERIFY(!forget->isVisible());
    // After forgetting, the pane is back in its state without a library: prompt in the menu,
    // caption visible, button hidden.
    QCOMPARE(menu->nameLabel()->text(), u"Choose a Library…"_qs);
    QVERIFY(find<QLabel>(u"libraryCaption"_qs)->isVisible());
}

void FinalCutPaneTest::referenceFolderCaptions_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("caption");
    // The caption shows the last part of the path, not the whole path.
    QTest::newRow("one") << QStringList{u"/media/edit/Spring Rushes"_qs} << u"Also searching “Spring Rushes”."_qs;
    // With several folders the first is named and the others are counted: three folders give
    // "Rushes" and 2 more.
    QTest::newRow("three") << QStringList{u"/media/edit/Rushes"_qs, u"/srv/a"_qs, u"/srv/b"_qs}
                           << u"Also searching “Rushes” and 2 more — see Settings."_qs;
}

void FinalCutPaneTest::referenceFolderCaptions()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, caption);
    showWindow();
    // Makes sure that no library is chosen, which is the state in which the other caption would be
    // shown.
    QVERIFY(!m_model->library().libraryLocation());
    LookupTesting::setReferenceFolders(*m_model, folders);
    auto *label = find<QLabel>(u"libraryCaption"_qs);
    // The folders' caption takes the place of "ask where to import", though no library is chosen.
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), caption);
    QVERIFY(label->toolTip().isEmpty());
    // The folder name is part of the text, so the label must keep to the 240 of the controls and
    // not grow with it.
    QVERIFY(label->width() <= 240);
}

void FinalCutPaneTest::eventCaption()
{
    showWindow(true);
    m_model->library().chooseLibrary(m_home->path(u"Videos/Spring Cut.fcpbundle"_qs));
    // The events may arrive after the choice, so the test waits for them; the captions below
    // depend on this list.
    QTRY_COMPARE(m_model->library().availableEvents(), QStringList{u"Comments"_qs});
    auto *field = find<ComboBoxField>(u"eventName"_qs);
    auto *caption = find<QLabel>(u"eventCaption"_qs);
    QCOMPARE(field->options(), QStringList{u"Comments"_qs});
    QCOMPARE(field->accessibleName(), u"Event name"_qs);

    const QString existing = u"Existing event: the clip lands in it."_qs;
    const QString created = u"New event: Final Cut creates it during the import."_qs;
    // A blank name counts as the existing event, and the comparison minds upper and lower case:
    // "comments" would be a new event, "Comments" is the existing one. The expected captions
    // alternate, so from the second case on a caption left over from the case before cannot pass.
    const QList<std::pair<QString, QString>> cases{
        {u"   "_qs, existing}, {u"comments"_qs, created}, {u"Comments"_qs, existing}, {u"Review"_qs, created}};
    for (const auto &[typed, expected] : cases) {
        // Each case starts from an empty field, or the typed text would be added to the previous
        // one.
        field->lineEdit()->clear();
        field->setFocus();
        QTest::keyClicks(field->lineEdit(), typed);
        // Both sides are trimmed, so the test leaves open whether the model keeps the typed
        // spaces.
        QCOMPARE(m_model->library().eventName().trimmed(), typed.trimmed());
        QCOMPARE(caption->text(), expected);
    }
}

void FinalCutPaneTest::clipNamePreview()
{
    TestVideo::Folder media;
    QVERIFY(media.isValid());
    // The result is compared with an empty string, so a failure prints the text that came back
    // instead.
    QCOMPARE(media.makeVideos({{u"Harbour Dawn.mp4"_qs, TestVideo::VideoOptions().withFrames(10)}}), QString());
    showWindow();
    // The hint, the warning and the clip name take turns: at each stage below one of them is
    // visible, depending on the video and the suffix.
    auto *noMedia = find<QLabel>(u"clipNameCaption"_qs);
    auto *sameName = find<QWidget>(u"sameNameWarning"_qs);
    auto *name = find<Window::ElidingLabel>(u"clipName"_qs);
    QVERIFY(noMedia->isVisible());
    QCOMPARE(noMedia->text(), u"Suffix added to the video's name."_qs);

    m_model->loadMedia(media.path(u"Harbour Dawn.mp4"_qs), std::nullopt, Model::ReplaceQuestion::skip,
                       Model::MediaRequester::user);
    // Loading goes on after loadMedia() returns, hence the wait of up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_model->hasVideo(), 20000);
    auto *suffix = find<QLineEdit>(u"clipSuffix"_qs);
    // Empties the field first, so that the suffix is exactly the text typed next.
    suffix->clear();
    suffix->setFocus();
    QTest::keyClicks(suffix, u"v2"_qs);
    QCOMPARE(m_model->exports().clipSuffix(), u"v2"_qs);
    QVERIFY(name->isVisible() && !sameName->isVisible() && !noMedia->isVisible());
    // The file extension is dropped and a space put before the suffix: "Harbour Dawn.mp4" with
    // "v2" gives "Harbour Dawn v2".
    QCOMPARE(name->text(), u"Harbour Dawn v2"_qs);
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor::fromRgb(114, 79, 233));
    // Every letter as wide as the next: fontconfig leaves some monospaced families unmarked as
    // fixed pitch, so the flag alone would judge the font by its catalogue entry.
    const QFontMetrics metrics(name->font());
    QCOMPARE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'M'));

    // An empty suffix names the clip as the video: the orange warning says so.
    QTest::keyClick(suffix, Qt::Key_Backspace);
    // Two presses in all, one for each letter of "v2".
    QTest::keyClick(suffix, Qt::Key_Backspace);
    QCOMPARE(m_model->exports().clipSuffix(), QString());
    QVERIFY(sameName->isVisible() && !name->isVisible());
    QCOMPARE(sameName->findChild<QLabel *>(u"footerWarningText"_qs)->text(),
             u"“Harbour Dawn” — the same name as the clip already in the library: Final Cut will ask whether to "
             "replace it."_qs);
    WindowTest::grabForReview(*pane()->parentWidget(), u"finalcut-samename"_qs);

    // A long name is shortened in the middle, and again after the cell changes width.
    QTest::keyClicks(suffix, u"with a suffix long enough to be shortened in the middle"_qs);
    // text() holds the full name, while shownText() is what fits; the ellipsis must be in the
    // latter, with the start and the end of the name kept.
    QVERIFY(name->shownText().contains(u'…'));
    QVERIFY(name->shownText().startsWith(u"Harbour"_qs));
    QVERIFY(name->shownText().endsWith(u"middle"_qs));
    const QString at240 = name->shownText();
    // Half the former 240, so the label has to shorten the name again for the new width.
    name->setFixedWidth(120);
    QVERIFY(name->shownText().size() < at240.size());
}

void FinalCutPaneTest::footerLeavesTheMissingVideoToTheVideoArea()
{
    showWindow();
    QWidget *footer = pane()->footer();
    // Kept for the end of the test, where the first of these comments is included again.
    const QList<ReviewComment> comments = m_model->editing().visibleComments();
    for (const ReviewComment &comment : comments)
        m_model->editing().setIncluded(false, comment);
    // Two things are lacking now, the video and an included comment, yet the footer stays silent
    // as long as the markers go on the browser clip and need the video.
    QVERIFY(m_model->exports().fcpMarkersNeedMedia());
    QVERIFY(!footer->isVisible());
    // This target does not depend on the video, so the missing selection becomes the footer's
    // business.
    m_model->exports().setMarkerTarget(Model::MarkerTarget::referenceTimeline);
    QVERIFY(footer->isVisible());
    QCOMPARE(footer->findChild<QLabel *>(u"footerWarningText"_qs)->text(), u"No comment selected."_qs);
    // One included comment is enough to clear the warning.
    m_model->editing().setIncluded(true, comments.constFirst());
    QVERIFY(!footer->isVisible());
}

namespace {

/// The widgets the layouts inside `widget` place, each with the widgets placed beside it.
void placedWidgets(const QLayout *layout, QMultiHash<QWidget *, QWidget *> &byParent)
{
    // Walks the layout tree and not the widget tree, so it collects just what a layout positions.
    // Internal children of a control, such as the line edit in a combo box, would overlap their
    // surroundings by design.
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        // A hidden widget takes no room and is left out with everything inside it. Spacers hold
        // neither widget nor layout and fall through both branches.
        if (QWidget *widget = item->widget(); widget && widget->isVisible()) {
            // Grouped by parent because geometry() is relative to it; rectangles can be compared
            // just within a group.
            byParent.insert(widget->parentWidget(), widget);
            if (widget->layout())
                placedWidgets(widget->layout(), byParent);
        } else if (item->layout()) {
            // A nested layout adds no parent of its own, so its widgets join the group of the
            // widget that holds it.
            placedWidgets(item->layout(), byParent);
        }
    }
}

} // namespace

void FinalCutPaneTest::rowsKeepTheirHeightsUnderTheNoticesBar_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("one line") << u"Read 5 comments."_qs;
    QTest::newRow("five lines") << u"Read 5 comments.\nTwo had no text.\nOne had no time.\nThree share a frame."
                                   "\nThe frame rate was guessed."_qs;
}

void FinalCutPaneTest::rowsKeepTheirHeightsUnderTheNoticesBar()
{
    QFETCH(QString, status);
    showWindow();
    WindowTesting::dismissNotInLibrary(*m_model);
    MessageTesting::setStatusMessage(*m_model, status);
    // The bar changes height with an animation; heights measured before its end would be those of
    // a moment in between.
    QTRY_VERIFY(!m_window->noticesGlide()->isRunning());
    QApplication::processEvents();

    QMultiHash<QWidget *, QWidget *> byParent;
    placedWidgets(pane()->layout(), byParent);
    // Guards against an empty or nearly empty collection, with which the loops would have little
    // to check.
    QVERIFY(byParent.size() > 20);
    // uniqueKeys() names each parent once; keys() would repeat it for each of its widgets.
    for (QWidget *parent : byParent.uniqueKeys()) {
        const QList<QWidget *> siblings = byParent.values(parent);
        for (QWidget *widget : siblings) {
            const QString name = widget->objectName() + u' ' + QString::fromLatin1(widget->metaObject()->className());
            // Neighbours may touch: a row covering 0 to 23 and one starting at 24 do not
            // intersect.
            for (QWidget *other : siblings)
                QVERIFY2(other == widget || !other->geometry().intersects(widget->geometry()), qPrintable(name));
            // Fields and captions keep the heights their content asks for.
            if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
                // A wrapped label needs the height of all its lines at its present width, any
                // other label the height of one line.
                const int wanted = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->fontMetrics().height();
                QVERIFY2(label->height() >= wanted, qPrintable(label->text()));
            }
            // Below the minimum size hint a control would be squeezed, which is what a tall bar
            // could do to the rows.
            if (qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget))
                QVERIFY2(widget->height() >= widget->minimumSizeHint().height(), qPrintable(name));
        }
    }
    QCOMPARE(find<QComboBox>(u"eventName"_qs)->height(), 24);
    // The number is the count of lines: four line breaks plus one give 5, so the two rows get
    // different names.
    WindowTest::grabForReview(*m_window, u"finalcut-notices-%1"_qs.arg(status.count(u'\n') + 1));
}

// As the test class is declared in this .cpp file, the moc output included below belongs to the
// build.
VELLUMAR_WINDOW_TEST_MAIN(FinalCutPaneTest)
#include "tst_finalcutpane.moc"
