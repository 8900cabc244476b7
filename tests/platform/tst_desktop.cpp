/*
 * Drives three file hand-offs of the desktop layer and checks what reaches Qt: URLs sent to the
 * handler for the file scheme, and the data on the clipboard. The handler appends to one list that
 * is emptied before each test, so comparing the whole list also shows that nothing else was
 * opened.
 */
#include "platform/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

// The desktop layer's file hand-offs, with the desktop's URL opening captured.
class DesktopTest : public QObject
{
    Q_OBJECT

public slots:
    // Has to stay a slot with this name and one QUrl, because QDesktopServices calls it by name.
    void capture(const QUrl &url) { m_opened.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { m_opened.clear(); }

    void openGoesToTheDefaultApplication();
    void fileManagerWithoutASessionBusOpensTheFolder();
    void copyPutsTheFileOnTheClipboard();

private:
    QList<QUrl> m_opened;
    const QString m_file = u"/tmp/shared folder/Review – Comment Markers.fcpxml"_qs;
};

void DesktopTest::initTestCase()
{
    QDesktopServices::setUrlHandler(u"file"_qs, this, "capture");
}

void DesktopTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"file"_qs);
}

void DesktopTest::openGoesToTheDefaultApplication()
{
    QVERIFY(Platform::openInDefaultApplication(m_file));
    QCOMPARE(m_opened, (QList<QUrl>{QUrl::fromLocalFile(m_file)}));
}

void DesktopTest::fileManagerWithoutASessionBusOpensTheFolder()
{
    Platform::showInFileManager(m_file);
    // Polls, since the fallback may open the folder only after control returns to the event loop.
    QTRY_COMPARE(m_opened, (QList<QUrl>{QUrl::fromLocalFile(u"/tmp/shared folder"_qs)}));
}

void DesktopTest::copyPutsTheFileOnTheClipboard()
{
    Platform::copyFileToClipboard(m_file);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(m_file)}));
    // The space in the path must arrive percent-encoded, as %20.
    QVERIFY(data->data(u"x-special/gnome-copied-files"_qs).startsWith("copy\nfile:///tmp/shared%20folder/"));
}

int main(int argc, char *argv[])
{
    // No session bus: the file manager call takes its fallback, which the test captures.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QGuiApplication app(argc, argv);
    DesktopTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktop.moc"
