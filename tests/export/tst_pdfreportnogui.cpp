#include "export/pdfreportbuilder.h"

#include <QTest>

// The report's fonts need a GUI application; without one the builder must say it failed
// rather than abort or hand back an empty document.
class PDFReportWithoutGuiTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsFailure();
};

void PDFReportWithoutGuiTest::reportsFailure()
{
    CommentSource source;
    ReviewComment comment;
    comment.text = u"Note"_qs;
    source.comments.append(comment);
    QCOMPARE(PDFReportBuilder::build(source, PDFReportBuilder::Options()), std::nullopt);
}

QTEST_GUILESS_MAIN(PDFReportWithoutGuiTest)
#include "tst_pdfreportnogui.moc"
