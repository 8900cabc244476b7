/*
 * Checks that a folder's bookmark survives being turned into bytes and back, still gives its path
 * once the folder is gone, and that malformed or unsupported bytes yield no bookmark.
 */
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
    // The same object answered true before the rename, so resolve has to look at the disk on each
    // call and not keep an earlier answer.
    QVERIFY(!reread->resolve().targetExists);
    QVERIFY(!Platform::FileBookmark::create(folder));
}

void FileBookmarkTest::refusesWhatIsNoBookmark_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    // The explicit length keeps the zero byte: 4 + 1 + 4 = 9. Without it the array would end after
    // "book".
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

QTEST_GUILESS_MAIN(FileBookmarkTest)
#include "tst_filebookmark.moc"
