#include "modelfixture.h"
#include "windowfixture.h"
#include "notinlibrary.h"
#include "windowtesting.h"
#include "app/vellumarapp.h"

#include <QProcess>
#include <QTest>

using namespace WindowTesting;

// Menu keys typed on a real X keyboard map: the key events come from the X server, as a user's
// would, not made up by the test.
class MenuKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void showWelcomeKeyWhileACommentSetIsOpen();
};

void MenuKeysTest::showWelcomeKeyWhileACommentSetIsOpen()
{
    ModelFixture fixture;
    VellumarApp::Hooks hooks;
    hooks.save = &saveReview;
    hooks.quit = [] {};
    hooks.distribution = VellumarApp::Distribution{};
    VellumarApp app(fixture.inputs(), fixture.seams(), std::move(hooks));
    app.start();
    openReview(app.model());
    QTRY_VERIFY_WITH_TIMEOUT(app.windows().documentWindow(), 10'000);
    QWidget *document = app.windows().documentWindow();
    dismissNotInLibrary(app.model());
    QTRY_VERIFY_WITH_TIMEOUT(document->isActiveWindow(), 10'000);
    QTRY_VERIFY(!app.windows().welcomeWindow() || !app.windows().welcomeWindow()->isVisible());

    // Shift+1 is "!" on a US map: the shortcut must fire whichever of the two Qt reports.
    QCOMPARE(QProcess::execute(u"xdotool"_qs, {u"key"_qs, u"--clearmodifiers"_qs, u"ctrl+shift+1"_qs}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(app.windows().welcomeWindow() && app.windows().welcomeWindow()->isVisible(), 10'000);
    QVERIFY(app.model().hasSource());
}

VELLUMAR_WINDOW_TEST_MAIN(MenuKeysTest)
#include "tst_gl_menukeys.moc"
