/*
 * Checks the error banner against the fixture's own message centre: a long error has to wrap in
 * full and be selectable, and the dismiss button has to clear the error at its source. Each test
 * lays a banner out in the document window, binds it to the messages and only then sets the error,
 * so what the banner shows comes from the binding alone.
 */
#include "messagetesting.h"
#include "model/messagecenter.h"
#include "views/errorbanner.h"
#include "views/symbols.h"
#include "windowfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The error banner bound to the messages' error text.
class ErrorBannerTest : public QObject
{
    Q_OBJECT

private slots:
    void longMessageWrapsAndCanBeSelected();
    void dismissClearsTheModelsError();
};

void ErrorBannerTest::longMessageWrapsAndCanBeSelected()
{
    WindowFixture fixture;
    QWidget &window = fixture.documentWindow();
    window.resize(420, 300);
    auto *layout = new QVBoxLayout(&window);
    auto *banner = new DismissibleErrorBanner;
    layout->addWidget(banner);
    // The stretch takes the spare height. Without it the banner could be given more room than it
    // asks for, and the height checks below would prove little.
    layout->addStretch();
    banner->bind(fixture.messages());
    const QString message = u"Saving failed: The file “Review - Comment Markers.fcpxml” couldn’t be saved because "
                            "the volume is read-only. Choose another folder and save again."_qs;
    MessageTesting::setErrorMessage(fixture.messages(), message);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(banner->isVisible());
    WindowTest::grabForReview(window, u"errorbanner"_qs);

    auto *text = banner->findChild<QLabel *>(u"errorMessage"_qs);
    QCOMPARE(text->text(), message);
    // Several lines, each inside the banner: nothing is cut.
    QVERIFY(text->height() >= 3 * text->fontMetrics().lineSpacing());
    QVERIFY(text->geometry().right() < banner->findChild<QPushButton *>(u"dismissError"_qs)->x());
    QVERIFY(banner->width() <= window.width());
    QVERIFY(text->heightForWidth(text->width()) <= text->height());
    auto *symbol = banner->findChildren<QLabel *>().first();
    QCOMPARE(Views::symbolOf(symbol), u"exclamationmark.triangle.fill"_qs);
    // Equal tops keep the symbol beside the first line, not centred on the wrapped text.
    QCOMPARE(symbol->y(), text->y());

    // A plain QLabel ignores Ctrl+A; the key selects only where text interaction is enabled.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(text->selectedText(), message);
}

void ErrorBannerTest::dismissClearsTheModelsError()
{
    WindowFixture fixture;
    QWidget &window = fixture.documentWindow();
    auto *layout = new QVBoxLayout(&window);
    auto *banner = new DismissibleErrorBanner;
    layout->addWidget(banner);
    Model::MessageCenter &messages = fixture.messages();
    banner->bind(messages);
    QVERIFY(!banner->isVisible());

    MessageTesting::setErrorMessage(messages, u"The file couldn’t be read."_qs);
    // There is no wait here, so the banner has to follow the error within the call that sets it.
    QVERIFY(banner->isVisible());
    auto *dismiss = banner->findChild<QPushButton *>(u"dismissError"_qs);
    QCOMPARE(dismiss->text(), u"Dismiss"_qs);
    QCOMPARE(dismiss->accessibleName(), u"Dismiss error"_qs);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    // Hiding the banner is not enough: the message itself has to be gone from the model.
    QCOMPARE(messages.errorMessage(), std::nullopt);
    QVERIFY(!banner->isVisible());
}

VELLUMAR_WINDOW_TEST_MAIN(ErrorBannerTest)
#include "tst_errorbanner.moc"
