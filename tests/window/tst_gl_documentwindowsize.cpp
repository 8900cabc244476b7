#include "model/exportsettings.h"
#include "modelfixture.h"
#include "windowtesting.h"
#include "window/documentwindow.h"
#include "window/tabsizing.h"

#include <QTest>

using namespace WindowTesting;

// The tab sizing on a real X window: the frame the window system reports, a real screen.
class DocumentWindowSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void switchingTabsKeepsTheTopEdge();
};

void DocumentWindowSizeTest::switchingTabsKeepsTheTopEdge()
{
    ModelFixture fixture;
    std::unique_ptr<ConverterModel> model = fixture.makeModel();
    openReview(*model);
    model->exports().setSelectedTab(Model::ExportTab::finalCutPro);

    Window::TabSizingMemory memory;
    Window::DocumentWindow window(*model, [](std::function<void(bool)> done) { done(false); }, memory);
    window.move(120, 60);
    window.show();
    // The first sizing happens as the window is shown, without an animation.
    QVERIFY(!window.isResizing());
    QCOMPARE(window.centralWidget()->height(), Window::contentHeightForTab(Model::ExportTab::finalCutPro));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.centralWidget()->height(), Window::contentHeightForTab(Model::ExportTab::finalCutPro));
    const QRect before = window.frameGeometry();

    model->exports().setSelectedTab(Model::ExportTab::daVinci);
    QVERIFY(window.isResizing());
    QTRY_VERIFY(!window.isResizing());
    QTRY_COMPARE(window.frameGeometry().height(), before.height() - 32);
    QCOMPARE(window.frameGeometry().top(), before.top());
    QCOMPARE(window.frameGeometry().left(), before.left());
    QCOMPARE(window.centralWidget()->height(), Window::contentHeightForTab(Model::ExportTab::daVinci));

    // Between two tabs other than Final Cut Pro the height stays.
    model->exports().setSelectedTab(Model::ExportTab::report);
    QVERIFY(!window.isResizing());
    QCOMPARE(window.frameGeometry().height(), before.height() - 32);
}

QTEST_MAIN(DocumentWindowSizeTest)
#include "tst_gl_documentwindowsize.moc"
