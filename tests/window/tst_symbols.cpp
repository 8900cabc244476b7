/*
 * Checks the drawn symbols from two sides. Each name in a fixed table is rendered and has to
 * differ from the placeholder, and each name gathered from an open Document window has to be in
 * that table. The table is therefore the link between the tests: a symbol newly used in the window
 * fails the gathering test until it is listed, and once listed it is rendered too. The last test
 * saves pictures of the toolbar, the strip and the whole set, to be judged by eye.
 */
#include "model/exportsettings.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "views/symbols.h"
#include "window/commentlistpane.h"
#include "window/documentwindow.h"
#include "window/noticesbar.h"
#include "window/tabitems.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QToolBar>

// Every symbol the Document window asks for is drawn: none falls back to the dot of an
// unknown name, at the plain and at a doubled pixel density.
class SymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    void drawn_data();
    void drawn();
    void theWindowAsksForNoOtherSymbol();
    void toolBarAndStripPictures();
};

namespace {

// The side is in logical pixels: 20 at a ratio of 2 gives an image of 40 by 40.
QImage rendered(const QString &name, int side, qreal ratio)
{
    return Views::symbolIcon(name, Qt::black).pixmap(QSize(side, side), ratio).toImage();
}

/// How many pixels carry any ink.
int inkedPixels(const QImage &image)
{
    // Any alpha above zero counts, so the faint pixels of a smoothed edge are included and the
    // transparent ground is not.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return inked;
}

/// The symbols by where the Document window shows them.
const QList<std::pair<const char *, QStringList>> &symbolsByPlace()
{
    // Built once and returned by reference. The place only labels test rows; the names are what
    // the tests compare.
    static const QList<std::pair<const char *, QStringList>> places = {
        {"toolbar", {u"plus.bubble"_qs, u"arrow.down.doc"_qs, u"square.and.arrow.up"_qs, u"sidebar.right"_qs}},
        {"tab strip",
         {u"person.crop.circle.badge.checkmark"_qs, u"doc.richtext"_qs, u"captions.bubble"_qs,
          u"timeline.selection"_qs}},
        {"editors", {u"film"_qs, u"paintpalette"_qs, u"play.rectangle"_qs, u"squares.below.rectangle"_qs}},
        {"comment column", {u"magnifyingglass"_qs, u"text.bubble"_qs, u"xmark.circle.fill"_qs}},
        {"messages", {u"exclamationmark.triangle.fill"_qs, u"checkmark.circle.fill"_qs, u"info.circle"_qs}},
        {"web review pane",
         {u"internaldrive"_qs, u"chevron.up.chevron.down"_qs, u"arrow.down.circle"_qs, u"plus.circle"_qs}},
        {"rounds popover",
         {u"checkmark"_qs, u"clock.arrow.circlepath"_qs, u"line.3.horizontal.decrease.circle"_qs,
          u"square.and.arrow.down"_qs}},
        {"option panes", {u"square.grid.2x2"_qs, u"star"_qs, u"xmark.circle"_qs, u"eye"_qs}},
        {"video area", {u"eye.slash"_qs, u"questionmark.video"_qs}},
        {"help", {u"bolt.fill"_qs, u"film.stack.fill"_qs, u"tablecells"_qs, u"command"_qs}},
        {"settings tabs",
         {u"gearshape"_qs, u"bubble.left.and.text.bubble.right"_qs, u"folder"_qs, u"arrow.triangle.2.circlepath"_qs}},
    };
    return places;
}

} // namespace

void SymbolsTest::drawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    // Two rows for each symbol, named for example "toolbar plus.bubble @1x" and "toolbar
    // plus.bubble @2x", so a failure tells which density is at fault.
    for (const auto &[place, names] : symbolsByPlace())
        for (const QString &name : names)
            for (qreal ratio : {1.0, 2.0})
                QTest::addRow("%s %s @%gx", place, qPrintable(name), ratio) << name << ratio;
}

void SymbolsTest::drawn()
{
    QFETCH(QString, name);
    QFETCH(qreal, ratio);
    const QImage symbol = rendered(name, 20, ratio);
    // The size is checked first because the ink limit depends on it: a twelfth of 20 by 20 is 33
    // pixels, of 40 by 40 it is 133, and a symbol needs more than that.
    QCOMPARE(symbol.size(), QSize(20, 20) * ratio);
    // More ink than a stray pixel: a drawing that missed the square would leave it nearly blank.
    QVERIFY2(inkedPixels(symbol) > symbol.width() * symbol.height() / 12, qPrintable(name));
    // The placeholder is rendered at the same side and ratio, since images of different sizes
    // would differ whatever they show.
    QVERIFY2(symbol != rendered(u"no.such.symbol"_qs, 20, ratio), qPrintable(name + u" draws the placeholder"_qs));
}

void SymbolsTest::theWindowAsksForNoOtherSymbol()
{
    ModelFixture fixture;
    std::unique_ptr<ConverterModel> model = fixture.makeModel();
    WindowTesting::openReview(*model);
    Window::TabSizingMemory memory;
    std::unique_ptr<Window::DocumentWindow> window = WindowTesting::showDocumentWindow(*model, memory);
    QVERIFY(window);
    // A warning, so that the notices bar's warning line asks for its symbol too.
    CommentSource source = *model->source();
    // Changes a copy of the open source and puts it back through the model, so that the window
    // reacts as it would to a real warning.
    source.warnings = {u"Two comments share frame 12."_qs};
    ModelTesting::setSource(*model, source);

    QSet<QString> asked;
    // The search goes through all levels below the window and takes every QObject, so actions are
    // found as well as widgets. Those without a symbol give an empty name and are passed over.
    const QList<QObject *> objects = window->findChildren<QObject *>();
    for (const QObject *object : objects)
        if (const QString name = Views::symbolOf(object); !name.isEmpty())
            asked.insert(name);
    // The editors' symbols come from their item list, so they are covered whatever the strip shows
    // at this moment.
    for (const Window::TabStripItem &item : Window::editorItems())
        asked.insert(item.symbol);
    // The gathering itself works: the toolbar and the strip are among what it found.
    QVERIFY(asked.contains(u"sidebar.right"_qs));
    QVERIFY(asked.contains(u"timeline.selection"_qs));

    QSet<QString> known;
    for (const auto &place : symbolsByPlace())
        for (const QString &name : place.second)
            known.insert(name);
    // Only names missing from the table fail. The reverse is allowed, because the table also lists
    // places such as help and settings that this window need not contain.
    const QSet<QString> unknown = asked - known;
    QVERIFY2(unknown.isEmpty(), qPrintable(QStringList(unknown.cbegin(), unknown.cend()).join(u", ")));
}

void SymbolsTest::toolBarAndStripPictures()
{
    ModelFixture fixture;
    std::unique_ptr<ConverterModel> model = fixture.makeModel();
    WindowTesting::openReview(*model);
    Window::TabSizingMemory memory;
    std::unique_ptr<Window::DocumentWindow> window = WindowTesting::showDocumentWindow(*model, memory);
    QVERIFY(window);
    WindowTest::grabForReview(*window->toolBar(), u"symbols-toolbar"_qs);
    QWidget *strip = window->findChild<QWidget *>(u"tabStrip"_qs);
    QVERIFY(strip);
    WindowTest::grabForReview(*strip, u"symbols-strip"_qs);
    // The strip is pictured before and after this change, once as it opens and once with an
    // editor's tab selected.
    model->exports().setSelectedTab(Model::ExportTab::daVinci);
    WindowTest::grabForReview(*strip, u"symbols-strip-editor"_qs);

    // Every symbol large, to judge the drawings themselves.
    QStringList names;
    for (const auto &place : symbolsByPlace())
        names << place.second;
    constexpr int side = 48;
    // Each cell is 48 pixels and a gap of 8, with one more gap at the left edge: the first symbol
    // starts at 8 and the second at 64. The 40 names make a sheet of 2248 by 64.
    QPixmap sheet(int(names.size()) * (side + 8) + 8, side + 16);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype index = 0; index < names.size(); ++index)
        painter.drawPixmap(8 + int(index) * (side + 8), 8, Views::symbolIcon(names.at(index), Qt::black).pixmap(side));
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    QLabel label;
    label.setPixmap(sheet);
    // No layout sizes this label, so it is given the sheet's size to show all of it.
    label.resize(sheet.size());
    WindowTest::grabForReview(label, u"symbols-sheet"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
