#include "modelfixture.h"

#include <QSignalSpy>
#include <QTest>

class ConverterModelTest : public QObject
{
    Q_OBJECT

private slots:
    void buildsOnAFreshStore();

private:
    ModelFixture m_fixture;
};

void ConverterModelTest::buildsOnAFreshStore()
{
    QVERIFY(m_fixture.isValid());
    const auto model = m_fixture.makeModel();
    QCOMPARE(model->selectedTab(), ConverterModel::ExportTab::webReview);
    QVERIFY(!model->hasSource());
}

QTEST_MAIN(ConverterModelTest)
#include "tst_convertermodel.moc"
