#include "modelfixture.h"
#include "model/exportsettings.h"
#include "model/windowrequests.h"
#include "windowfixture.h"
#include "notinlibrary.h"
#include "windowtesting.h"
#include "views/sharepresenter.h"
#include "window/documentpresentations.h"
#include "window/documentwindow.h"

#include <QMenu>
#include <QOpenGLWidget>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace WindowTesting;
using Window::DocumentPresentations;
using Window::DocumentWindow;

namespace {

/// The share of the picture's pixels that are near black.
double darkShare(const QImage &picture)
{
    qint64 dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += picture.pixelColor(x, y).lightness() < 24 ? 1 : 0;
    return double(dark) / double(qMax<qint64>(1, qint64(picture.width()) * picture.height()));
}

/// The share of pixels that differ clearly between two pictures of one size.
double differingShare(const QImage &one, const QImage &other)
{
    qint64 differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = one.pixelColor(x, y);
            const QColor b = other.pixelColor(x, y);
            differing += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 48 ? 1 : 0;
        }
    return double(differing) / double(qMax<qint64>(1, qint64(one.width()) * one.height()));
}

} // namespace

// The Document window's pop-ups on a real X server without a compositor: where the share menu
// opens, and whether a question draws its own background.
class DocumentPopupsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shareMenuOpensAtTheShareButton_data();
    void shareMenuOpensAtTheShareButton();
    void sharedFromTheButtonAtEveryWidth_data();
    void sharedFromTheButtonAtEveryWidth();
    void questionDrawsItsOwnBackground();

private:
    void showWindow(const std::optional<QPoint> &place = std::nullopt);

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<DocumentWindow> m_window;
};

void DocumentPopupsTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    openReview(*m_model);
    QVERIFY(m_model->hasSource());
}

void DocumentPopupsTest::cleanup()
{
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
}

void DocumentPopupsTest::showWindow(const std::optional<QPoint> &place)
{
    m_window = std::make_unique<DocumentWindow>(*m_model, [](std::function<void(bool)> done) { done(false); },
                                                m_memory);
    m_window->move(place.value_or(QPoint(40, 40)));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void DocumentPopupsTest::shareMenuOpensAtTheShareButton_data()
{
    QTest::addColumn<bool>("atTheScreensRightEdge");
    QTest::newRow("room on the right") << false;
    QTest::newRow("at the screen's right edge") << true;
}

void DocumentPopupsTest::shareMenuOpensAtTheShareButton()
{
    QFETCH(bool, atTheScreensRightEdge);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    showWindow();
    if (atTheScreensRightEdge) {
        m_window->move(screen.right() + 1 - m_window->frameGeometry().width(), 40);
        QTRY_COMPARE(m_window->frameGeometry().right(), screen.right());
    }
    dismissNotInLibrary(*m_model);
    QTRY_VERIFY(!m_window->presentations()->question(DocumentPresentations::Question::notInLibrary));

    m_model->requests().setFileToShare(m_fixture->path(u"Review - Comment Markers.fcpxml"_qs));
    QTRY_VERIFY(m_window->sharePresenter()->menu() && m_window->sharePresenter()->menu()->isVisible());
    QMenu *menu = m_window->sharePresenter()->menu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QToolButton *button = m_window->toolButton(m_window->shareAction());
    const QRect share(button->mapToGlobal(QPoint(0, 0)), button->size());
    // Right under the button, level with its left edge, or with its right edge where the menu
    // would leave the screen.
    QTRY_COMPARE(menu->geometry().top(), share.bottom() + 1);
    if (atTheScreensRightEdge)
        QCOMPARE(menu->geometry().right(), share.right());
    else
        QCOMPARE(menu->geometry().left(), share.left());
    QVERIFY(screen.contains(menu->geometry()));
    WindowTest::keepForReview(menu->screen()->grabWindow(0, screen.x(), screen.y(), screen.width(), screen.height()).toImage(),
                  atTheScreensRightEdge ? u"share-menu-right-edge"_qs : u"share-menu"_qs);
    menu->close();
}

void DocumentPopupsTest::sharedFromTheButtonAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1020 px") << 1020;
    QTest::newRow("1400 px") << 1400;
    QTest::newRow("narrowest") << 0;
}

void DocumentPopupsTest::sharedFromTheButtonAtEveryWidth()
{
    // As a click shares: the button turns busy (and narrower) while the file is made, then
    // turns back as the menu comes up.
    QFETCH(int, width);
    showWindow();
    dismissNotInLibrary(*m_model);
    QTRY_VERIFY(!m_window->presentations()->question(DocumentPresentations::Question::notInLibrary));
    m_model->exports().setSelectedTab(Model::ExportTab::subtitles);
    QTRY_VERIFY(m_model->exports().canExport());
    const int wanted = width > 0 ? width : m_window->minimumSizeHint().width();
    m_window->resize(wanted, m_window->height());
    QTRY_COMPARE(m_window->width(), std::max(wanted, m_window->minimumWidth()));
    QToolButton *button = m_window->toolButton(m_window->shareAction());
    QVERIFY(button->isVisible());

    m_window->shareAction()->trigger();
    QTRY_VERIFY(m_window->sharePresenter()->menu() && m_window->sharePresenter()->menu()->isVisible());
    QMenu *menu = m_window->sharePresenter()->menu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(!m_model->requests().isPreparingShare());
    const QRect share(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect shown = menu->geometry();
    qInfo("window %d px wide: Share button x %d-%d y %d-%d, its menu x %d-%d y %d-%d", m_window->width(),
          share.left(), share.right(), share.top(), share.bottom(), shown.left(), shown.right(), shown.top(),
          shown.bottom());
    QCOMPARE(shown.top(), share.bottom() + 1);
    QVERIFY2(shown.left() == share.left() || shown.right() == share.right(), "the menu is not level with Share");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    WindowTest::keepForReview(menu->screen()->grabWindow(0, screen.x(), screen.y(), screen.width(), screen.height()).toImage(),
                              u"share-menu-%1"_qs.arg(width > 0 ? QString::number(width) : u"narrowest"_qs));
    menu->close();
}

void DocumentPopupsTest::questionDrawsItsOwnBackground()
{
    showWindow();
    // The open review has no video and no library: the window asks where the video is.
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = m_window->presentations()->question(DocumentPresentations::Question::notInLibrary))
                && box->isVisible());
    QVERIFY(box->text().startsWith(u"Where is"_qs));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Meanwhile the player's picture shows up in the window, as when a video arrives: the window
    // takes an OpenGL surface, for which its window system window is made anew.
    auto *picture = new QOpenGLWidget(m_window->centralWidget());
    picture->setGeometry(0, 0, 200, 120);
    picture->show();
    QTest::qWait(500);

    // What the screen shows where the question stands is the question, drawn on its own ground.
    const QRect place(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QImage shown = box->screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
    WindowTest::keepForReview(shown, u"not-in-library-question"_qs);
    QVERIFY2(darkShare(shown) < 0.1, qPrintable(QString::number(darkShare(shown))));
    const QImage own = box->grab().toImage().convertToFormat(shown.format());
    QCOMPARE(own.size(), shown.size());
    QVERIFY2(differingShare(own, shown) < 0.05, qPrintable(QString::number(differingShare(own, shown))));
}

QTEST_MAIN(DocumentPopupsTest)
#include "tst_gl_documentpopups.moc"
