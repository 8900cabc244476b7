/*
 * Checks the bar that shows warnings, the status message and the success notice of the model's
 * message center. Each test puts messages into the model through the testing helpers and looks at
 * what the bar shows; a dismissal or the end of the interval is then checked in the model as well.
 * Warnings and status stay until dismissed, while the success notice leaves by its own timer and
 * is not touched by the dismiss button. The bar is visible as long as one of the three has
 * something to show.
 */
#include "messagetesting.h"
#include "model/messagecenter.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "window/noticesbar.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using Window::NoticesBar;

class NoticesBarTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statusAloneIsDismissed();
    void successNoticeGoesByItself();
    void secondNoticeRestartsTheInterval();
    void dismissKeepsTheSuccessNotice();

private:
    void setWarnings(const QStringList &warnings);
    [[nodiscard]] QPushButton *dismiss() const;
    [[nodiscard]] QStringList warningTexts() const;

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    std::unique_ptr<QWidget> m_host;
    // Belongs to m_host as its child, so it is gone once cleanup resets the host.
    NoticesBar *m_bar = nullptr;
};

void NoticesBarTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    WindowTesting::openReview(*m_model);
    // Opening the review may leave messages behind. All three kinds are emptied so that a test
    // starts from a hidden bar, as the last check here confirms.
    MessageTesting::setStatusMessage(*m_model, std::nullopt);
    MessageTesting::setSuccessNotice(*m_model, std::nullopt);
    setWarnings({});
    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    m_bar = new NoticesBar(m_model->messages(), m_host.get());
    // Long enough never to end by itself inside a test that does not wait for it.
    m_bar->setSuccessInterval(1h);
    layout->addWidget(m_bar);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QVERIFY(!m_bar->isVisible());
}

void NoticesBarTest::cleanup()
{
    // The bar works on the model's messages and the model comes from the fixture, so they are
    // taken down in the reverse order of their making.
    m_host.reset();
    m_model.reset();
    m_fixture.reset();
}

void NoticesBarTest::setWarnings(const QStringList &warnings)
{
    // Warnings are part of the comment source, so a copy of it is changed and set back whole. A
    // source has to be present, which init ensures by opening a review.
    CommentSource source = *m_model->source();
    source.warnings = warnings;
    ModelTesting::setSource(*m_model, source);
}

QPushButton *NoticesBarTest::dismiss() const
{
    return m_bar->findChild<QPushButton *>(u"dismissNotices"_qs);
}

QStringList NoticesBarTest::warningTexts() const
{
    QStringList texts;
    const QList<QLabel *> labels = m_bar->findChild<QWidget *>(u"warnings"_qs)->findChildren<QLabel *>();
    // Hidden and empty labels are passed over, so the result holds only what a user can read, in
    // the order findChildren gives.
    for (QLabel *label : labels)
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

void NoticesBarTest::statusAloneIsDismissed()
{
    MessageTesting::setStatusMessage(*m_model, u"Exported 4 markers."_qs);
    QVERIFY(m_bar->isVisible());
    auto *status = m_bar->findChild<QLabel *>(u"statusMessage"_qs);
    QVERIFY(status->isVisible());
    QVERIFY(status->alignment() & Qt::AlignRight);
    QVERIFY(dismiss()->isVisible());
    QCOMPARE(dismiss()->accessibleName(), u"Dismiss notices"_qs);
    QTest::mouseClick(dismiss(), Qt::LeftButton);
    QVERIFY(!m_model->messages().statusMessage());
    QVERIFY(!m_bar->isVisible());
}

void NoticesBarTest::successNoticeGoesByItself()
{
    m_bar->setSuccessInterval(50ms);
    MessageTesting::setSuccessNotice(*m_model, Model::SuccessNotice{QUuid::createUuid(), u"Saved the markers."_qs});
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->findChild<QLabel *>(u"successNotice"_qs)->text(), u"Saved the markers."_qs);
    // A success notice alone offers no dismiss button, as it goes away without one.
    QVERIFY(!dismiss()->isVisible());
    QTRY_COMPARE(m_model->messages().successNotice().has_value(), false);
    QVERIFY(!m_bar->isVisible());
}

void NoticesBarTest::secondNoticeRestartsTheInterval()
{
    // The second notice comes at about 200 ms and the check at about 400 ms. A timer still running
    // from the first would have ended at 300 ms; a restarted one ends at about 500 ms.
    m_bar->setSuccessInterval(300ms);
    MessageTesting::setSuccessNotice(*m_model, Model::SuccessNotice{QUuid::createUuid(), u"First."_qs});
    QTest::qWait(200);
    const Model::SuccessNotice second{QUuid::createUuid(), u"Second."_qs};
    MessageTesting::setSuccessNotice(*m_model, second);
    // The first notice's time is up, but the second has its own full interval.
    QTest::qWait(200);
    QVERIFY(m_model->messages().successNotice().has_value());
    // The id tells the notices apart, so this also proves that the second took the first one's
    // place.
    QCOMPARE(m_model->messages().successNotice()->id, second.id);
    QTRY_COMPARE(m_model->messages().successNotice().has_value(), false);
}

void NoticesBarTest::dismissKeepsTheSuccessNotice()
{
    setWarnings({u"Two comments share frame 12."_qs, u"One comment has no text."_qs});
    MessageTesting::setStatusMessage(*m_model, u"Read 4 comments."_qs);
    const Model::SuccessNotice notice{QUuid::createUuid(), u"Saved."_qs};
    MessageTesting::setSuccessNotice(*m_model, notice);
    QCOMPARE(warningTexts(), (QStringList{u"Two comments share frame 12."_qs, u"One comment has no text."_qs}));
    QVERIFY(dismiss()->isVisible());

    dismiss()->click();
    QVERIFY(m_model->messages().visibleWarnings().isEmpty());
    QVERIFY(!m_model->messages().statusMessage());
    // The same id shows that the notice was left alone, not cleared and set anew. It is also what
    // keeps the bar visible below.
    QCOMPARE(m_model->messages().successNotice()->id, notice.id);
    QVERIFY(warningTexts().isEmpty());
    QVERIFY(!dismiss()->isVisible());
    QVERIFY(m_bar->isVisible());
}

VELLUMAR_WINDOW_TEST_MAIN(NoticesBarTest)
#include "tst_noticesbar.moc"
