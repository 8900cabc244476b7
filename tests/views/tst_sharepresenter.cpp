#include "views/sharepresenter.h"
#include "model/windowrequests.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

// The share button's menu, driven by the model's `fileToShare`.
class SharePresenterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestShowsTheMenuAtItsAnchorAndIsConsumed();
    void openReachesTheDefaultApplication();
    void requestWhileTheMenuIsUpShowsNothing();
    void requestWithoutAShownAnchorIsConsumed();

private:
    [[nodiscard]] QMenu *shownMenu() const
    {
        QMenu *menu = m_button->findChild<QMenu *>(u"shareMenu"_qs);
        return menu && menu->isVisible() ? menu : nullptr;
    }

    std::unique_ptr<WindowFixture> m_fixture;
    QPushButton *m_button = nullptr;
    QString m_file;
};

void SharePresenterTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QWidget &window = m_fixture->documentWindow();
    auto *layout = new QVBoxLayout(&window);
    m_button = new QPushButton(u"Share"_qs);
    layout->addWidget(m_button, 0, Qt::AlignRight | Qt::AlignTop);
    new SharePresenter(m_fixture->requests(), *m_button);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_file = m_fixture->path(u"Review - Comment Markers.fcpxml"_qs);
}

void SharePresenterTest::cleanup()
{
    m_fixture.reset();
}

void SharePresenterTest::requestShowsTheMenuAtItsAnchorAndIsConsumed()
{
    m_fixture->requests().setFileToShare(m_file);
    QTRY_VERIFY(shownMenu());
    QCOMPARE(m_fixture->requests().fileToShare(), std::nullopt);
    QMenu *menu = shownMenu();
    QCOMPARE(menu->pos(), m_button->mapToGlobal(QPoint(0, m_button->height())));
    QStringList names;
    for (QAction *action : menu->actions())
        names.append(action->objectName());
    QCOMPARE(names.mid(0, 3), (QStringList{u"shareOpen"_qs, u"shareShowInFileManager"_qs, u"shareCopy"_qs}));
    QCOMPARE(names.contains(u"shareEmail"_qs), !QStandardPaths::findExecutable(u"xdg-email"_qs).isEmpty());
    QVERIFY(names.size() <= 4);
    WindowTest::grabForReview(*menu, u"sharemenu"_qs);
}

void SharePresenterTest::openReachesTheDefaultApplication()
{
    m_fixture->requests().setFileToShare(m_file);
    QTRY_VERIFY(shownMenu());
    QMenu *menu = shownMenu();
    QAction *open = menu->findChild<QAction *>(u"shareOpen"_qs);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
    QCOMPARE(m_fixture->desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(m_file)}));
    QTRY_VERIFY(!shownMenu());

    // The menu is gone, so the next request shows a new one.
    m_fixture->requests().setFileToShare(m_file);
    QTRY_VERIFY(shownMenu());
}

void SharePresenterTest::requestWhileTheMenuIsUpShowsNothing()
{
    m_fixture->requests().setFileToShare(m_file);
    QTRY_VERIFY(shownMenu());
    QMenu *first = shownMenu();
    const QString other = m_fixture->path(u"other.srt"_qs);
    m_fixture->requests().setFileToShare(other);
    QTRY_COMPARE(m_fixture->requests().fileToShare(), std::nullopt);
    QCOMPARE(shownMenu(), first);
    QCOMPARE(m_button->findChildren<QMenu *>().size(), 1);

    // The open menu still offers the first file.
    QTest::mouseClick(first, Qt::LeftButton, {},
                      first->actionGeometry(first->findChild<QAction *>(u"shareOpen"_qs)).center());
    QCOMPARE(m_fixture->desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(m_file)}));
}

void SharePresenterTest::requestWithoutAShownAnchorIsConsumed()
{
    m_fixture->documentWindow().hide();
    m_fixture->requests().setFileToShare(m_file);
    QTRY_COMPARE(m_fixture->requests().fileToShare(), std::nullopt);
    QCOMPARE(m_button->findChild<QMenu *>(), nullptr);
}

VELLUMAR_WINDOW_TEST_MAIN(SharePresenterTest)
#include "tst_sharepresenter.moc"
