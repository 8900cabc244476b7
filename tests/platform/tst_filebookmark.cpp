#include "platform/audiovisual.h"
#include "platform/filebookmark.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class FileBookmarkTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripAndMissingTargets();
    void refusesWhatIsNoBookmark_data();
    void refusesWhatIsNoBookmark();
    void audiovisualByExtension_data();
    void audiovisualByExtension();
};

void FileBookmarkTest::roundTripAndMissingTargets()
{
    QTemporaryDir root;
    const QString folder = root.filePath(u"Footage"_qs);
    QVERIFY(QDir().mkpath(folder));

    const auto bookmark = Platform::FileBookmark::create(folder);
    QVERIFY(bookmark);
    const auto reread = Platform::FileBookmark::fromData(bookmark->data());
    QVERIFY(reread);
    QCOMPARE(reread->resolve().path, folder);
    QVERIFY(reread->resolve().targetExists);

    // A renamed folder is not followed: the bookmark now names nothing.
    QVERIFY(QDir(root.path()).rename(u"Footage"_qs, u"Footage 2"_qs));
    QCOMPARE(reread->resolve().path, folder);
    QVERIFY(!reread->resolve().targetExists);
    QVERIFY(!Platform::FileBookmark::create(folder));
}

void FileBookmarkTest::refusesWhatIsNoBookmark_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("book\x00mark", 9);
    QTest::newRow("newer version") << QByteArray(R"({"version":2,"path":"/tmp"})");
    QTest::newRow("relative path") << QByteArray(R"({"version":1,"path":"tmp"})");
    QTest::newRow("no path") << QByteArray(R"({"version":1})");
}

void FileBookmarkTest::refusesWhatIsNoBookmark()
{
    QFETCH(QByteArray, data);
    QVERIFY(!Platform::FileBookmark::fromData(data));
}

void FileBookmarkTest::audiovisualByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("audiovisual");
    QTest::newRow("mov") << u"Interview.MOV"_qs << true;
    QTest::newRow("mp4") << u"a.mp4"_qs << true;
    QTest::newRow("wav") << u"tone.wav"_qs << true;
    QTest::newRow("csv") << u"Interview.csv"_qs << false;
    QTest::newRow("no extension") << u"Interview"_qs << false;
}

void FileBookmarkTest::audiovisualByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, audiovisual);
    QCOMPARE(Platform::isAudiovisual(name), audiovisual);
}

QTEST_GUILESS_MAIN(FileBookmarkTest)
#include "tst_filebookmark.moc"
