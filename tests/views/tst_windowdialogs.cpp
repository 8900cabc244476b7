#include "views/windowdialogs.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

// The model's save dialogs and alerts on the windows.
class WindowDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void alertOpensOnTheFrontWindow_data();
    void alertOpensOnTheFrontWindow();
    void alertAnswersOnceWhateverClosesIt_data();
    void alertAnswersOnceWhateverClosesIt();
    void saveDialogProposesTheNameAndAnswers();
    void alertShowsMarkupAsWritten();

private:
    [[nodiscard]] static QAbstractButton *buttonTitled(QMessageBox &box, const QString &title)
    {
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }

    std::unique_ptr<WindowFixture> m_fixture;
    WindowDialogs m_dialogs;
    QList<qsizetype> m_answers;
    const Model::AlertRequest m_question{
        u"Do you want to save the changes?"_qs,
        u"Comments written in Vellumar are lost unless they’re saved to a document."_qs,
        {{u"Save"_qs, Model::AlertButton::Role::accept},
         {u"Don’t Save"_qs, Model::AlertButton::Role::destructive},
         {u"Cancel"_qs, Model::AlertButton::Role::reject}}};
};

void WindowDialogsTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_answers.clear();
}

void WindowDialogsTest::cleanup()
{
    m_fixture.reset();
}

void WindowDialogsTest::alertOpensOnTheFrontWindow_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("parent");
    QTest::newRow("Document active") << QStringList{u"Welcome"_qs, u"Document"_qs} << u"Document"_qs
                                     << u"Document"_qs;
    QTest::newRow("Welcome active") << QStringList{u"Welcome"_qs, u"Document"_qs} << u"Welcome"_qs << u"Welcome"_qs;
    QTest::newRow("Document alone") << QStringList{u"Document"_qs} << u"Document"_qs << u"Document"_qs;
    QTest::newRow("no window") << QStringList{} << QString() << QString();
}

void WindowDialogsTest::alertOpensOnTheFrontWindow()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, active);
    QFETCH(QString, parent);
    for (const QString &name : shown) {
        QWidget &window = name == u"Welcome"_qs ? m_fixture->welcomeWindow() : m_fixture->documentWindow();
        if (name == active) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
    }
    m_dialogs.showAlert(m_question, [this](qsizetype answer) { m_answers.append(answer); });
    QMessageBox *box = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QMessageBox *>(widget); candidate && candidate->isVisible())
            box = candidate;
    }
    QVERIFY(box);
    QCOMPARE(box->parentWidget() ? box->parentWidget()->objectName() : QString(), parent);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->text(), m_question.title);
    QCOMPARE(box->informativeText(), m_question.informativeText);
    if (!parent.isEmpty())
        WindowTest::grabForReview(*box, u"alert"_qs);
    box->reject();
    QCOMPARE(m_answers, (QList<qsizetype>{2}));
}

void WindowDialogsTest::alertAnswersOnceWhateverClosesIt_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<qsizetype>("answer");
    QTest::newRow("Save") << u"Save"_qs << qsizetype(0);
    QTest::newRow("Don’t Save") << u"Don’t Save"_qs << qsizetype(1);
    QTest::newRow("Cancel") << u"Cancel"_qs << qsizetype(2);
    QTest::newRow("Escape") << u"escape"_qs << qsizetype(2);
    QTest::newRow("window closed") << u"window"_qs << qsizetype(2);
    QTest::newRow("window deleted") << u"deleted"_qs << qsizetype(2);
}

void WindowDialogsTest::alertAnswersOnceWhateverClosesIt()
{
    QFETCH(QString, ending);
    QFETCH(qsizetype, answer);
    auto *window = new QWidget;
    window->setObjectName(u"Welcome"_qs);
    window->show();
    QPointer<QWidget> guard(window);
    m_dialogs.showAlert(m_question, [this](qsizetype chosen) { m_answers.append(chosen); });
    auto *box = window->findChild<QMessageBox *>();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    if (ending == u"escape"_qs)
        QTest::keyClick(box, Qt::Key_Escape);
    else if (ending == u"window"_qs)
        window->close();
    else if (ending == u"deleted"_qs)
        delete window;
    else
        QTest::mouseClick(buttonTitled(*box, ending), Qt::LeftButton);
    QCOMPARE(m_answers, (QList<qsizetype>{answer}));
    QTest::qWait(0);
    delete guard.data();
    QCOMPARE(m_answers.size(), 1);
}

void WindowDialogsTest::saveDialogProposesTheNameAndAnswers()
{
    QWidget &window = m_fixture->welcomeWindow();
    QList<std::optional<QString>> answers;
    const Model::SaveLocationRequest request{u"Review - Comment Markers"_qs, u"fcpxml"_qs,
                                             u"Final Cut Pro XML (*.fcpxml)"_qs, u"Save the markers"_qs,
                                             u"Save"_qs};
    const auto ask = [&] {
        m_dialogs.askForSaveLocation(request, [&](std::optional<QString> path) { answers.append(path); });
        return window.findChild<QFileDialog *>();
    };

    QFileDialog *dialog = ask();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList{request.nameFilter});
    // Titled, and named so for a screen reader.
    QCOMPARE(dialog->windowTitle(), request.message);
    QCOMPARE(dialog->accessibleName(), request.message);
    dialog->setDirectory(m_fixture->path(QString()));
    dialog->selectFile(u"Review - Comment Markers.fcpxml"_qs);
    QMetaObject::invokeMethod(dialog, "accept");
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first(), m_fixture->path(u"Review - Comment Markers.fcpxml"_qs));
    QTRY_COMPARE(window.findChild<QFileDialog *>(), nullptr);

    dialog = ask();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(answers, (QList<std::optional<QString>>{answers.first(), std::nullopt}));
}

void WindowDialogsTest::alertShowsMarkupAsWritten()
{
    // Texts of the model's alerts may carry names read from files.
    const QString name = u"<b style=\"color:red\">URGENT</b> <a href=\"https://example.com\">click here</a>"_qs;
    auto *window = new QWidget;
    window->setObjectName(u"Welcome"_qs);
    window->show();
    m_dialogs.showAlert({name, u"About "_qs + name, {{u"OK"_qs, Model::AlertButton::Role::accept}}},
                        [this](qsizetype chosen) { m_answers.append(chosen); });
    auto *box = window->findChild<QMessageBox *>();
    QVERIFY(box);
    qsizetype shown = 0;
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text().contains(name)) {
            ++shown;
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    QCOMPARE(shown, 2);
    delete window;
}

VELLUMAR_WINDOW_TEST_MAIN(WindowDialogsTest)
#include "tst_windowdialogs.moc"
