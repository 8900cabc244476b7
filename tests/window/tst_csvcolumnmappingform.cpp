/*
 * Drives the CSV column mapping form inside a real document window, from an open review to the
 * choice the model ends up with. Two routes bring the form up: the model opens or re-maps a CSV
 * file itself, or a test plants a preview and raises the choosing flag. Picks then land in the
 * model's pending mapping, which the tests read back next to what the form shows. Accepting turns
 * the pending mapping into the one in use, while every other way out leaves that one untouched.
 * The form comes and goes through the event loop, so tests wait for it to appear and to vanish.
 */
#include "importsettingstesting.h"
#include "model/librarylookup.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include "window/csvcolumnmappingform.h"
#include "window/documentpresentations.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using Window::CSVColumnMappingForm;
using Column = CSVColumnMappingForm::Column;

namespace {

// The order is kept, so a comparison also proves that None, where offered, stands first.
QStringList itemsOf(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

/// Picks the item as a user does.
void pick(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    // A text the box lacks gives index -1, and stopping here keeps that from clearing the box's
    // current choice.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // Setting the index in code does not send activated, which Qt reserves for a choice made by
    // the user, so it is emitted by hand.
    emit box->activated(index);
}

} // namespace

class CSVColumnMappingFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unrecognisedExportIsReadWithTheChosenColumns();
    void closingEndsTheChoice_data();
    void closingEndsTheChoice();
    void previewShowsTheHeadersAndFirstRows();
    void headerRowAlone();
    void everyColumnOfAWideFileIsChoosable();

private:
    ConverterModel &model() { return m_fixture->model(); }
    // Runs the event loop until the presenter holds a form that is also on screen. On timeout the
    // result is null, so callers verify the pointer before using it.
    CSVColumnMappingForm *waitForForm()
    {
        Window::CSVColumnMappingPresenter *presenter = m_window->presentations()->csvColumns();
        if (!QTest::qWaitFor([presenter] { return presenter->form() && presenter->form()->isVisible(); }))
            return nullptr;
        return presenter->form();
    }
    /// Shows the form on this preview, as the model's column choice does.
    CSVColumnMappingForm *showPreview(const QStringList &headers, const QList<QStringList> &rows)
    {
        // The preview and an emptied pending mapping go in before the flag is raised, so the form
        // comes up with these headers and no choice left from an earlier step.
        ImportSettingsTesting::setCsvPreview(model(), CommentParser::CSVPreview{headers, rows, std::nullopt});
        model().imports().setPendingCSVMapping({});
        model().imports().setIsChoosingCSVColumns(true);
        return waitForForm();
    }

    // Members are destroyed in reverse order, so the window goes before the memory and the model
    // it was given.
    std::unique_ptr<WindowFixture> m_fixture;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<Window::DocumentWindow> m_window;
};

void CSVColumnMappingFormTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->openComments());
    m_window = WindowTesting::showDocumentWindow(model(), m_memory);
    QVERIFY(m_window);
    // The open review has no video: the window asks about it first.
    model().library().setMediaNotInLibrary(false);
}

void CSVColumnMappingFormTest::cleanup()
{
    // The window works on the model inside the fixture, so it has to go first.
    m_window.reset();
    m_fixture.reset();
}

void CSVColumnMappingFormTest::unrecognisedExportIsReadWithTheChosenColumns()
{
    const QString path = m_fixture->base.path(u"unmapped.csv"_qs);
    // The test opens a copy in the fixture's own folder, leaving the source tree's file alone.
    QVERIFY(QFile::copy(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/unmapped.csv"), path));
    model().open({path});
    CSVColumnMappingForm *form = waitForForm();
    QVERIFY(form);
    QCOMPARE(form->parentWidget(), m_window.get());
    QCOMPARE(form->windowModality(), Qt::WindowModal);
    QCOMPARE(form->width(), CSVColumnMappingForm::formWidth);
    // The first list is the header row; the data rows follow in file order.
    QCOMPARE(form->previewCells(), (QList<QStringList>{{u"When"_qs, u"Remark"_qs},
                                                       {u"00:00:01:00"_qs, u"Sky too warm"_qs},
                                                       {u"00:00:02:12"_qs, u"Cut later"_qs}}));
    // No guess for Time and Text: they show no choice and offer no None.
    QCOMPARE(itemsOf(form->picker(Column::time)), (QStringList{u"When"_qs, u"Remark"_qs}));
    QCOMPARE(form->picker(Column::time)->currentIndex(), -1);
    QCOMPARE(form->picker(Column::text)->currentIndex(), -1);
    // Author may stay unset, so its menu has None ahead of the headers and starts there.
    QCOMPARE(itemsOf(form->picker(Column::author)), (QStringList{u"None"_qs, u"When"_qs, u"Remark"_qs}));
    QCOMPARE(form->picker(Column::author)->currentText(), u"None"_qs);
    QVERIFY(!form->useButton()->isEnabled());
    // With Use These Columns disabled, Return must not end the choice.
    QTest::keyClick(form, Qt::Key_Return);
    QVERIFY(model().imports().isChoosingCSVColumns());

    pick(form->picker(Column::time), u"When"_qs);
    // Time alone is not enough; the button waits for Text as well.
    QVERIFY(!form->useButton()->isEnabled());
    pick(form->picker(Column::text), u"Remark"_qs);
    QCOMPARE(model().imports().pendingCSVMapping().textColumn, std::optional(u"Remark"_qs));
    QVERIFY(form->useButton()->isEnabled());
    WindowTest::grabForReview(*form, u"csv-columns"_qs);

    // Return is Use These Columns: the held export is read with the mapping.
    QPointer<CSVColumnMappingForm> shown = form;
    QTest::keyClick(form, Qt::Key_Return);
    // The pointer clears itself once the form is deleted, so this waits for deletion and not just
    // for hiding.
    QTRY_VERIFY(!shown);
    QVERIFY(!model().imports().isChoosingCSVColumns());
    QCOMPARE(model().fileName(), std::optional(u"unmapped.csv"_qs));
    QStringList texts;
    for (const ReviewComment &comment : model().source()->comments)
        texts.append(comment.text);
    QCOMPARE(texts, (QStringList{u"Sky too warm"_qs, u"Cut later"_qs}));
    QCOMPARE(model().imports().csvColumnMapping()->timeColumn, u"When"_qs);
}

void CSVColumnMappingFormTest::closingEndsTheChoice_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel") << u"cancel"_qs;
    QTest::newRow("Escape") << u"escape"_qs;
    QTest::newRow("title bar") << u"close"_qs;
    QTest::newRow("by the model") << u"model"_qs;
}

void CSVColumnMappingFormTest::closingEndsTheChoice()
{
    QFETCH(QString, way);
    // Mapping and comments are copied before the form opens, to prove at the end that no way of
    // closing changed them.
    const auto mapping = model().imports().csvColumnMapping();
    const QList<ReviewComment> comments = model().source()->comments;
    model().chooseCSVColumns();
    QPointer<CSVColumnMappingForm> form = waitForForm();
    QVERIFY(form);
    // The mapping in use is what the form starts from.
    QCOMPARE(form->picker(Column::time)->currentText(), u"Timecode"_qs);
    // This edit makes the pending mapping differ from an empty one; without it, reset and kept
    // could not be told apart below.
    pick(form->picker(Column::text), u"Commenter"_qs);
    const Model::PendingCSVMapping edited = model().imports().pendingCSVMapping();

    if (way == u"cancel")
        form->cancelButton()->click();
    else if (way == u"escape")
        QTest::keyClick(form, Qt::Key_Escape);
    else if (way == u"close")
        form->close();
    else
        model().imports().setIsChoosingCSVColumns(false);
    QTRY_VERIFY(!form);
    QVERIFY(!model().imports().isChoosingCSVColumns());
    // Closed by the user the pending choice is reset; closed by the model it is kept.
    QCOMPARE(model().imports().pendingCSVMapping(), way == u"model" ? edited : Model::PendingCSVMapping{});
    QCOMPARE(model().imports().csvColumnMapping(), mapping);
    QCOMPARE(model().source()->comments, comments);

    // The command opens the form again.
    model().chooseCSVColumns();
    // A fresh form must appear, which shows that the earlier closing left nothing behind that
    // blocks the command.
    QVERIFY(waitForForm());
}

void CSVColumnMappingFormTest::previewShowsTheHeadersAndFirstRows()
{
    // Rows are fitted to the three headers: the first has one cell and gains two empty ones, the
    // second has four and loses "extra".
    CSVColumnMappingForm *form = showPreview({u"Time"_qs, u"Note"_qs, u"Who"_qs},
                                             {{u"00:00:01:00"_qs}, {u"00:00:02:00"_qs, u"b"_qs, u"c"_qs, u"extra"_qs}});
    QVERIFY(form);
    QCOMPARE(form->previewCells(), (QList<QStringList>{{u"Time"_qs, u"Note"_qs, u"Who"_qs},
                                                       {u"00:00:01:00"_qs, QString(), QString()},
                                                       {u"00:00:02:00"_qs, u"b"_qs, u"c"_qs}}));

    // A wide header row scrolls inside the preview; the form keeps its width.
    QStringList wide;
    for (int i = 0; i < 12; ++i)
        wide.append(u"A rather long column heading %1"_qs.arg(i));
    ImportSettingsTesting::setCsvPreview(model(), CommentParser::CSVPreview{wide, {wide}, std::nullopt});
    // The open form follows the new preview without being shown again: one header row and one data
    // row make 2.
    QCOMPARE(form->previewCells().size(), 2);
    QTRY_VERIFY(form->previewScroll()->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(form->width(), CSVColumnMappingForm::formWidth);
    WindowTest::grabForReview(*form, u"csv-columns-wide"_qs);
}

void CSVColumnMappingFormTest::headerRowAlone()
{
    CSVColumnMappingForm *form = showPreview({u"Time"_qs, u"Note"_qs}, {});
    QVERIFY(form);
    // Without data rows the preview is hidden, yet the menus still fill from the headers.
    QVERIFY(!form->preview()->isVisible());
    QCOMPARE(itemsOf(form->picker(Column::text)), (QStringList{u"Time"_qs, u"Note"_qs}));
    QCOMPARE(itemsOf(form->picker(Column::type)), (QStringList{u"None"_qs, u"Time"_qs, u"Note"_qs}));
    WindowTest::grabForReview(*form, u"csv-columns-header-only"_qs);
}

void CSVColumnMappingFormTest::everyColumnOfAWideFileIsChoosable()
{
    // As wide as a spreadsheet goes: the preview is one view over its rows, not a widget per
    // cell, and the menus list every column.
    constexpr int width = 16384;
    QStringList headers;
    QStringList values;
    for (int column = 1; column <= width; ++column) {
        headers.append(u"Column %1"_qs.arg(column));
        values.append(QString::number(column));
    }
    // The second row holds only "1" and "2", so its last cell must come back empty.
    CSVColumnMappingForm *form = showPreview(headers, {values, values.mid(0, 2)});
    QVERIFY(form);
    // Three rows of 16384 columns are 49152 cells, so a label for each would go far past this
    // bound.
    QVERIFY(form->findChildren<QLabel *>().size() < 20);
    const QList<QStringList> cells = form->previewCells();
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells.at(0).size(), width);
    QCOMPARE(cells.at(0).constLast(), u"Column 16384"_qs);
    QCOMPARE(cells.at(1).constLast(), u"16384"_qs);
    QCOMPARE(cells.at(2).constLast(), QString());
    QCOMPARE(form->width(), CSVColumnMappingForm::formWidth);
    QVERIFY(form->previewScroll()->horizontalScrollBar()->maximum() > 0);
    // Every row shows whole above the sideways scroll bar.
    auto *rows = qobject_cast<QAbstractItemView *>(form->previewScroll());
    QVERIFY(rows);
    // visualRect is in viewport coordinates, and the viewport leaves out the scroll bar, so the
    // two compare directly.
    QVERIFY(rows->visualRect(rows->model()->index(2, 0)).bottom() < rows->viewport()->height());

    QCOMPARE(form->picker(Column::time)->count(), width);
    // The extra entry is None.
    QCOMPARE(form->picker(Column::author)->count(), width + 1);
    QVERIFY(!form->useButton()->isEnabled());
    pick(form->picker(Column::time), u"Column 16384"_qs);
    pick(form->picker(Column::text), u"Column 2"_qs);
    // None must be stored as no column at all, not as a column with that name.
    pick(form->picker(Column::author), u"None"_qs);
    QCOMPARE(model().imports().pendingCSVMapping().timeColumn, std::optional<QString>(u"Column 16384"_qs));
    QCOMPARE(model().imports().pendingCSVMapping().textColumn, std::optional<QString>(u"Column 2"_qs));
    QCOMPARE(model().imports().pendingCSVMapping().authorColumn, std::nullopt);
    QVERIFY(form->useButton()->isEnabled());
    QCOMPARE(form->picker(Column::time)->currentText(), u"Column 16384"_qs);
    WindowTest::grabForReview(*form, u"csv-columns-16384"_qs);
}

// The test class is declared in this source file, so the moc output has to be included after it.
VELLUMAR_WINDOW_TEST_MAIN(CSVColumnMappingFormTest)
#include "tst_csvcolumnmappingform.moc"
