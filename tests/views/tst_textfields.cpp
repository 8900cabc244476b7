#include "lookuptesting.h"
#include "model/commentediting.h"
#include "model/windowrequests.h"
#include "views/bindings.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The fields on real widgets, bound to real model properties, driven by keys and clicks.
class TextFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void screenFitsTheDocumentWindow();
    void focusSelectsWholeText_data();
    void focusSelectsWholeText();
    void keystrokesReachTheModel();
    void modelChangesShowAndEqualValuesKeepTheCaret();
    void escapeClearsThenLeaves();
    void downAndReturnNavigateAndAreConsumed();
    void focusTriggerTakesTheFocusAndIsLowered();
    void comboKeepsItemsForTheSameList();
    void chosenSuggestionArrivesOnTheNextTurn();
    void undoGoesToTheCommentsUnlessTheFieldHasTyping_data();
    void undoGoesToTheCommentsUnlessTheFieldHasTyping();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    StandardTextField *m_text = nullptr;
    SearchField *m_search = nullptr;
    ComboBoxField *m_combo = nullptr;
    QPushButton *m_other = nullptr;
};

void TextFieldsTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    ConverterModel &model = m_fixture->model();
    model.library().setEventName(u"Day One"_qs);
    LookupTesting::setAvailableEvents(model, {u"Day One"_qs, u"Day Two"_qs, u"Pickups"_qs});

    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_other = new QPushButton(u"Other"_qs);
    m_text = new StandardTextField;
    m_search = new SearchField;
    m_combo = new ComboBoxField;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_other, m_text, m_search, m_combo})
        layout->addWidget(widget);
    Views::bindText(m_text, &model.library(), &Model::LibraryLookup::eventName, &Model::LibraryLookup::setEventName,
                    &Model::LibraryLookup::eventNameChanged);
    Views::bindText(m_search, &model.editing(), &Model::CommentEditing::search, &Model::CommentEditing::setSearch,
                    &Model::CommentEditing::searchChanged);
    Views::bindText(m_combo, &model.library(), &Model::LibraryLookup::eventName, &Model::LibraryLookup::setEventName,
                    &Model::LibraryLookup::eventNameChanged);
    m_combo->setOptions(model.library().availableEvents());
    connect(&model.requests(), &Model::WindowRequests::focusSearchRequested, m_search,
            [this] { m_search->setFocusTrigger(true); });
    connect(m_search, &SearchField::focused, m_search, [this] { m_search->setFocusTrigger(false); });

    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_other->setFocus();
}

void TextFieldsTest::screenFitsTheDocumentWindow()
{
    QCOMPARE(m_window->screen()->size(), QSize(1920, 1080));
    m_search->setFocus();
    QTest::keyClicks(m_search, u"warm"_qs);
    m_window->resize(320, m_window->sizeHint().height());
    WindowTest::grabForReview(*m_window, u"fields"_qs);
}

void TextFieldsTest::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

void TextFieldsTest::focusSelectsWholeText_data()
{
    QTest::addColumn<bool>("combo");
    QTest::addColumn<bool>("byTab");
    QTest::newRow("text field, click") << false << false;
    QTest::newRow("text field, tab") << false << true;
    QTest::newRow("combo box, click") << true << false;
    QTest::newRow("combo box, tab") << true << true;
}

void TextFieldsTest::focusSelectsWholeText()
{
    QFETCH(bool, combo);
    QFETCH(bool, byTab);
    QWidget *field = combo ? static_cast<QWidget *>(m_combo) : m_text;
    QLineEdit *edit = combo ? m_combo->lineEdit() : m_text;
    if (byTab) {
        QWidget *before = combo ? static_cast<QWidget *>(m_search) : m_other;
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
    } else {
        // A click near the end places the caret there before the select-all runs.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 30, edit->height() / 2));
    }
    QVERIFY(field->hasFocus());
    QTRY_COMPARE(edit->selectedText(), u"Day One"_qs);

    QTest::keyClicks(field, u"Reshoots"_qs);
    QCOMPARE(m_fixture->model().library().eventName(), u"Reshoots"_qs);
}

void TextFieldsTest::keystrokesReachTheModel()
{
    ConverterModel &model = m_fixture->model();
    m_text->setFocus();
    QTest::keyClick(m_text, Qt::Key_End);
    QSignalSpy changes(&model.library(), &Model::LibraryLookup::eventNameChanged);
    QStringList seen;
    connect(&model.library(), &Model::LibraryLookup::eventNameChanged, this, [&] { seen.append(model.library().eventName()); });
    QTest::keyClicks(m_text, u" AB"_qs);
    QCOMPARE(seen, (QStringList{u"Day One "_qs, u"Day One A"_qs, u"Day One AB"_qs}));
    // The other field bound to the same value follows, without reporting an edit back.
    QCOMPARE(m_combo->currentText(), u"Day One AB"_qs);
    QCOMPARE(changes.count(), 3);

    m_search->setFocus();
    QTest::keyClicks(m_search, u"warm"_qs);
    QCOMPARE(model.editing().search(), u"warm"_qs);
}

void TextFieldsTest::modelChangesShowAndEqualValuesKeepTheCaret()
{
    ConverterModel &model = m_fixture->model();
    model.library().setEventName(u"Night Shoot"_qs);
    QCOMPARE(m_text->text(), u"Night Shoot"_qs);
    QCOMPARE(m_combo->currentText(), u"Night Shoot"_qs);
    // A value that is not among the suggestions shows no selected item.
    QCOMPARE(m_combo->currentIndex(), -1);
    model.library().setEventName(u"Pickups"_qs);
    QCOMPARE(m_combo->currentIndex(), 2);

    m_text->setFocus();
    QTRY_COMPARE(m_text->selectedText(), u"Pickups"_qs);
    m_text->setSelection(1, 3);
    m_text->showValue(u"Pickups"_qs);
    QCOMPARE(m_text->selectionStart(), 1);
    QCOMPARE(m_text->selectedText(), u"ick"_qs);
    QVERIFY(m_text->isUndoAvailable() == false);
}

void TextFieldsTest::escapeClearsThenLeaves()
{
    ConverterModel &model = m_fixture->model();
    m_search->setFocus();
    QTest::keyClicks(m_search, u"logo"_qs);
    QCOMPARE(model.editing().search(), u"logo"_qs);

    QTest::keyClick(m_search, Qt::Key_Escape);
    QCOMPARE(m_search->text(), QString());
    QCOMPARE(model.editing().search(), QString());
    QVERIFY(m_search->hasFocus());

    QTest::keyClick(m_search, Qt::Key_Escape);
    QVERIFY(!m_search->hasFocus());

    // The clear button empties the model's text too.
    m_search->setFocus();
    QTest::keyClicks(m_search, u"pause"_qs);
    auto *clear = m_search->findChild<QAction *>(u"_q_qlineeditclearaction"_qs);
    QVERIFY(clear);
    QToolButton *clearButton = nullptr;
    for (QToolButton *button : m_search->findChildren<QToolButton *>()) {
        if (button->defaultAction() == clear)
            clearButton = button;
    }
    QVERIFY(clearButton);
    QTest::mouseClick(clearButton, Qt::LeftButton);
    QCOMPARE(m_search->text(), QString());
    QCOMPARE(model.editing().search(), QString());
    QCOMPARE(Views::symbolOf(m_search->actions().value(0)), u"magnifyingglass"_qs);
}

void TextFieldsTest::downAndReturnNavigateAndAreConsumed()
{
    // In a dialog, so an unconsumed Return would press the default button.
    QDialog dialog(m_window.get());
    auto *layout = new QVBoxLayout(&dialog);
    auto *search = new SearchField;
    auto *button = new QPushButton(u"Done"_qs);
    button->setDefault(true);
    layout->addWidget(search);
    layout->addWidget(button);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    search->setFocus();
    QSignalSpy navigations(search, &SearchField::navigateDown);
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(navigations.count(), 3);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
}

void TextFieldsTest::focusTriggerTakesTheFocusAndIsLowered()
{
    ConverterModel &model = m_fixture->model();
    model.requests().requestSearchFocus();
    QVERIFY(!m_search->hasFocus());
    QTRY_VERIFY(m_search->hasFocus());
    QCOMPARE(m_search->focusTrigger(), false);

    // A hidden field with a raised trigger takes the focus when it is shown. The field on its
    // own: here nobody lowers the trigger after the pass that found it hidden.
    disconnect(m_search, &SearchField::focused, m_search, nullptr);
    m_other->setFocus();
    m_search->hide();
    m_search->setFocusTrigger(true);
    QTest::qWait(0);
    QVERIFY(!m_search->hasFocus());
    m_search->show();
    QTRY_VERIFY(m_search->hasFocus());
}

void TextFieldsTest::comboKeepsItemsForTheSameList()
{
    QSignalSpy removals(m_combo->model(), &QAbstractItemModel::rowsRemoved);
    m_combo->setOptions({u"Day One"_qs, u"Day Two"_qs, u"Pickups"_qs});
    QCOMPARE(removals.count(), 0);
    QCOMPARE(m_combo->count(), 3);

    m_fixture->model().library().setEventName(u"Typed"_qs);
    m_combo->setOptions({u"Pickups"_qs});
    QCOMPARE(m_combo->count(), 1);
    QCOMPARE(m_combo->currentText(), u"Typed"_qs);
    QCOMPARE(m_fixture->model().library().eventName(), u"Typed"_qs);

    // Typing a prefix completes it in place; the completed text is the value.
    m_combo->setFocus();
    m_combo->lineEdit()->clear();
    QTest::keyClicks(m_combo, u"Pi"_qs);
    QCOMPARE(m_combo->currentText(), u"Pickups"_qs);
    QCOMPARE(m_fixture->model().library().eventName(), u"Pickups"_qs);
    QTest::keyClicks(m_combo, u"x"_qs);
    QCOMPARE(m_fixture->model().library().eventName(), u"Pix"_qs);
}

void TextFieldsTest::chosenSuggestionArrivesOnTheNextTurn()
{
    ConverterModel &model = m_fixture->model();
    QSignalSpy edits(m_combo, &ComboBoxField::edited);
    m_combo->setFocus();
    m_combo->showPopup();
    QAbstractItemView *list = m_combo->view();
    QTRY_VERIFY(list->isVisible());
    list->setCurrentIndex(m_combo->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(edits.count(), 0);
    QCOMPARE(model.library().eventName(), u"Day One"_qs);
    QTRY_COMPARE(model.library().eventName(), u"Day Two"_qs);
    QCOMPARE(edits.count(), 1);
}

void TextFieldsTest::undoGoesToTheCommentsUnlessTheFieldHasTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("commentsUndone");
    QTest::newRow("nothing typed") << QString() << true;
    QTest::newRow("typed") << u"x"_qs << false;
}

void TextFieldsTest::undoGoesToTheCommentsUnlessTheFieldHasTyping()
{
    QFETCH(QString, typed);
    QFETCH(bool, commentsUndone);
    ConverterModel &model = m_fixture->model();
    QVERIFY(m_fixture->openComments());
    QAction *undo = model.undoStack()->createUndoAction(m_window.get());
    undo->setShortcut(QKeySequence::Undo);
    m_window->addAction(undo);
    model.editing().toggleCompleted(model.source()->comments.first());
    QCOMPARE(model.undoStack()->index(), 1);

    for (QWidget *field : std::initializer_list<QWidget *>{m_text, m_combo}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(model.undoStack()->index(), commentsUndone ? 0 : 1);
        QCOMPARE(model.library().eventName(), u"Day One"_qs);
        model.undoStack()->redo();
    }
}

VELLUMAR_WINDOW_TEST_MAIN(TextFieldsTest)
#include "tst_textfields.moc"
