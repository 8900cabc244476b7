/*
 * Opens the report preview sheet on a document window and checks its title, pages, zoom and
 * buttons against PDFs written on the spot. A new fixture and sheet are made before each test and
 * removed after it, so no state carries over. A test gives the sheet a file, opens it and waits
 * for the window before it looks or clicks. The fixture's desktop records the addresses that the
 * sheet asks to have opened.
 */
#include "views/reportpreviewsheet.h"
#include "windowfixture.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The report preview sheet on the Document window.
class ReportPreviewSheetTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function.
    void init();
    void cleanup();

    void headerNamesTheFileWithoutItsLastExtension();
    void samePathKeepsPageAndZoom();
    void fileThatIsNoPdfLeavesThePagesEmpty();
    void returnClosesTheSheet();

private:
    /// A PDF of a few pages, each with its number in large type.
    [[nodiscard]] QString writePdf(const QString &name, int pages);
    /// The sheet's pages, which the PDF module (linked here) makes as QtPdf's view.
    [[nodiscard]] QPdfView *pageView() const { return qobject_cast<QPdfView *>(m_sheet->pages()); }
    [[nodiscard]] QPdfDocument *document() const { return pageView()->document(); }

    std::unique_ptr<WindowFixture> m_fixture;
    // Not owned here: the document window is its parent and deletes it along with the fixture.
    ReportPreviewSheet *m_sheet = nullptr;
};

void ReportPreviewSheetTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->documentWindow().resize(1200, 900);
    m_sheet = new ReportPreviewSheet(&m_fixture->documentWindow());
}

void ReportPreviewSheetTest::cleanup()
{
    m_fixture.reset();
}

// The painter and then the writer are destroyed on return, which completes the file before the
// caller loads it.
QString ReportPreviewSheetTest::writePdf(const QString &name, int pages)
{
    const QString path = m_fixture->path(name);
    QPdfWriter writer(path);
    // At 72 dots an inch one unit is one point, so the 500 by 700 rectangle fits on the default A4
    // page.
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont big = painter.font();
    big.setPixelSize(120);
    painter.setFont(big);
    for (int page = 1; page <= pages; ++page) {
        // Starting the painter has already opened page 1, so three pages take two calls.
        if (page > 1)
            writer.newPage();
        painter.drawText(QRect(0, 0, 500, 700), Qt::AlignCenter, QString::number(page));
    }
    return path;
}

void ReportPreviewSheetTest::headerNamesTheFileWithoutItsLastExtension()
{
    // Two dots in the name: cutting at the first would leave just "Review".
    m_sheet->setFile(writePdf(u"Review.final.pdf"_qs, 3));
    m_sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
    QCOMPARE(m_sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(m_sheet->findChild<QLabel *>(u"reportPreviewTitle"_qs)->text(), u"Review.final"_qs);
    QCOMPARE(document()->pageCount(), 3);
    QCOMPARE(pageView()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QVERIFY(m_sheet->width() >= 560 && m_sheet->height() >= 640);
    // The request is raised to the sheet's minimum size.
    m_sheet->resize(100, 100);
    QCOMPARE(m_sheet->size(), QSize(560, 640));
    WindowTest::grabForReview(*m_sheet, u"reportpreview"_qs);

    // Opening leaves the sheet up.
    QTest::mouseClick(m_sheet->findChild<QPushButton *>(u"openInPDFViewer"_qs), Qt::LeftButton);
    QCOMPARE(m_fixture->desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(m_sheet->file())}));
    QVERIFY(m_sheet->isVisible());
}

void ReportPreviewSheetTest::samePathKeepsPageAndZoom()
{
    const QString first = writePdf(u"Review.pdf"_qs, 4);
    m_sheet->setFile(first);
    m_sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
    QScrollBar *scroll = pageView()->verticalScrollBar();
    // The range is zero until the pages are laid out. Half of zero would be the top, and a reset
    // could then go unnoticed below.
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    // Attached after the first load, so it counts only status changes caused by the later setFile
    // calls.
    QSignalSpy reloads(document(), &QPdfDocument::statusChanged);

    m_sheet->setFile(first);
    QCOMPARE(reloads.count(), 0);
    QCOMPARE(scroll->value(), position);

    m_sheet->setFile(writePdf(u"Review 2.pdf"_qs, 2));
    // Checked without waiting, so the new document must start loading within setFile.
    QVERIFY(reloads.count() > 0);
    QCOMPARE(document()->pageCount(), 2);
    QCOMPARE(m_sheet->findChild<QLabel *>(u"reportPreviewTitle"_qs)->text(), u"Review 2"_qs);
}

void ReportPreviewSheetTest::fileThatIsNoPdfLeavesThePagesEmpty()
{
    const QString path = m_fixture->path(u"Broken.pdf"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a PDF at all\n");
    file.close();
    m_sheet->setFile(path);
    m_sheet->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
    // The load fails, but the title still follows the file name and the open button still passes
    // the path on.
    QCOMPARE(document()->pageCount(), 0);
    QCOMPARE(m_sheet->findChild<QLabel *>(u"reportPreviewTitle"_qs)->text(), u"Broken"_qs);

    QTest::mouseClick(m_sheet->findChild<QPushButton *>(u"openInPDFViewer"_qs), Qt::LeftButton);
    QCOMPARE(m_fixture->desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(path)}));
    QTest::mouseClick(m_sheet->findChild<QPushButton *>(u"done"_qs), Qt::LeftButton);
    QVERIFY(!m_sheet->isVisible());
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
}

void ReportPreviewSheetTest::returnClosesTheSheet()
{
    m_sheet->setFile(writePdf(u"Review.pdf"_qs, 1));
    m_sheet->open();
    // Waits for activation and not just exposure, so that the sheet is ready for keyboard input.
    QVERIFY(QTest::qWaitForWindowActive(m_sheet));
    QTest::keyClick(m_sheet, Qt::Key_Return);
    QVERIFY(!m_sheet->isVisible());
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
}

VELLUMAR_WINDOW_TEST_MAIN(ReportPreviewSheetTest)
#include "tst_reportpreviewsheet.moc"
