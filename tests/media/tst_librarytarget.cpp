#include "media/librarytarget.h"
#include "platform/filebookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

void makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

void makeLibrary(const QString &path, const QStringList &eventNames = {})
{
    QDir().mkpath(path);
    for (const QString &event : eventNames)
        makeFile(path + u'/' + event + u"/CurrentVersion.fcpevent"_qs);
}

/// A folder whose path, given as raw bytes, need not be valid UTF-8.
bool makeRawFolder(const QByteArray &path)
{
    std::error_code error;
    return std::filesystem::create_directories(path.toStdString(), error);
}

QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out.append(QFileInfo(p).fileName());
    return out;
}

} // namespace

class LibraryTargetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void discovery();
    void discoveryIsCancellable();
    void eventsInNaturalOrder();
    void locateMediaInEvents();
    void findMediaInFolders();
    void linksToFoldersAreNotEntered();
    void namesThatAreNotUtf8();
    void nameOrder_data();
    void nameOrder();
    void referenceFolders();
    void legacyFolderMigration();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    Platform::SettingsStore settings() const { return Platform::SettingsStore::iniFile(path(u"settings.ini"_qs)); }
};

void LibraryTargetTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

void LibraryTargetTest::cleanup()
{
    // By bytes: the temporary folder cannot remove names that are not UTF-8 itself.
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(m_root->path()).toStdString(), error);
}

void LibraryTargetTest::discovery()
{
    const QString movies = path(u"Movies"_qs);
    makeLibrary(movies + u"/Clients/2024/March/Edit.fcpbundle"_qs);          // level 4: found
    makeLibrary(movies + u"/a/b/c/d/Deep.fcpbundle"_qs);                     // level 5: not
    makeLibrary(movies + u"/Final Cut Backups/Backup.fcpbundle"_qs);         // backups: not
    makeLibrary(movies + u"/Outer.fcpbundle/Inner.fcpbundle"_qs);            // inside a bundle: not
    makeLibrary(movies + u"/.hidden/Hidden.fcpbundle"_qs);                   // hidden: not
    makeLibrary(movies + u"/Shared/Lib 10.fcpbundle"_qs);
    makeLibrary(movies + u"/Shared/lib 2.fcpbundle"_qs);
    makeLibrary(movies + u"/Shared/\u00c9t\u00e9.fcpbundle"_qs);
    makeLibrary(path(u"Volume/Edit.fcpbundle"_qs));                          // a second "Edit"
    // A link back up the tree must not make the walk loop or list a library twice.
    QVERIFY(QFile::link(movies, movies + u"/Shared/Back to Movies"_qs));
    // A reference folder inside the videos folder adds nothing new.
    QVERIFY(LibraryTarget::addSearchFolder(settings(), movies + u"/Shared"_qs));

    const QStringList found = LibraryTarget::discoverLibraries(settings(), {movies, path(u"Volume"_qs)});
    QCOMPARE(names(found), (QStringList{u"Edit.fcpbundle"_qs, u"Edit.fcpbundle"_qs, u"\u00c9t\u00e9.fcpbundle"_qs,
                                        u"lib 2.fcpbundle"_qs, u"Lib 10.fcpbundle"_qs, u"Outer.fcpbundle"_qs}));
    QCOMPARE(found[0], movies + u"/Clients/2024/March/Edit.fcpbundle"_qs);
    QCOMPARE(found[1], path(u"Volume/Edit.fcpbundle"_qs));

    QCOMPARE(LibraryTarget::findLibraries(movies, 0), QStringList());
    QCOMPARE(LibraryTarget::findLibraries(path(u"not there"_qs), 4), QStringList());
}

void LibraryTargetTest::discoveryIsCancellable()
{
    makeLibrary(path(u"Movies/Edit.fcpbundle"_qs));
    std::stop_source stop;
    stop.request_stop();
    QCOMPARE(LibraryTarget::findLibraries(path(u"Movies"_qs), 4, stop.get_token()), QStringList());
    QCOMPARE(LibraryTarget::findMedia(u"a.mov"_qs, path(u"Movies"_qs), 4, stop.get_token()), std::nullopt);
}

void LibraryTargetTest::eventsInNaturalOrder()
{
    const QString library = path(u"Edit.fcpbundle"_qs);
    makeLibrary(library, {u"Zeta"_qs, u"Day 10"_qs, u"\u00c9t\u00e9 2024"_qs, u"Day 2"_qs, u"Edit"_qs, u"day 1"_qs});
    QDir().mkpath(library + u"/Not an event"_qs);
    QCOMPARE(LibraryTarget::events(library), (QStringList{u"day 1"_qs, u"Day 2"_qs, u"Day 10"_qs, u"Edit"_qs,
                                                          u"\u00c9t\u00e9 2024"_qs, u"Zeta"_qs}));
    QCOMPARE(LibraryTarget::events(path(u"missing.fcpbundle"_qs)), QStringList());
}

void LibraryTargetTest::locateMediaInEvents()
{
    const QString library = path(u"Edit.fcpbundle"_qs);
    makeLibrary(library, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs, u"F"_qs});
    const QString media = u"/Original Media/"_qs;
    // A: a link to a file that is gone; B: the export, whose name equals the video's but is no video.
    QVERIFY(QDir().mkpath(library + u"/A"_qs + media));
    QVERIFY(QFile::link(path(u"gone.mov"_qs), library + u"/A"_qs + media + u"Interview.mov"_qs));
    makeFile(library + u"/B"_qs + media + u"interview.mov/notes.csv"_qs);
    // C: a link to the real file elsewhere; D: a plain copy that sorts later.
    makeFile(path(u"Drive/Interview.MOV"_qs));
    QVERIFY(QDir().mkpath(library + u"/C"_qs + media));
    QVERIFY(QFile::link(path(u"Drive/Interview.MOV"_qs), library + u"/C"_qs + media + u"Interview.MOV"_qs));
    makeFile(library + u"/D"_qs + media + u"Interview.mov"_qs);
    // E: a name in decomposed form must match its composed spelling.
    makeFile(library + u"/E"_qs + media + u"Cafe\u0301.mov"_qs);
    // F: a camera original.
    makeFile(library + u"/F"_qs + media + u"A001C002_240312.MXF"_qs);

    const QStringList events = LibraryTarget::events(library);
    const auto found = LibraryTarget::locateMedia(u"interview.mov"_qs, library, events);
    QVERIFY(found);
    QCOMPARE(found->event, u"C"_qs);
    QCOMPARE(found->url, QFileInfo(path(u"Drive/Interview.MOV"_qs)).canonicalFilePath());

    const auto composed = LibraryTarget::locateMedia(u"Caf\u00e9.MOV"_qs, library, events);
    QVERIFY(composed);
    QCOMPARE(composed->event, u"E"_qs);
    const auto original = LibraryTarget::locateMedia(u"a001c002_240312.mxf"_qs, library, events);
    QVERIFY(original);
    QCOMPARE(original->event, u"F"_qs);
    QCOMPARE(LibraryTarget::locateMedia(u"Interview.mp4"_qs, library, events), std::nullopt);
    QCOMPARE(LibraryTarget::locateMedia(u"interview.mov"_qs, library, {u"A"_qs, u"B"_qs}), std::nullopt);
}

void LibraryTargetTest::findMediaInFolders()
{
    const QString folder = path(u"Refs"_qs);
    makeFile(folder + u"/Aaa/clip.mov"_qs);
    makeFile(folder + u"/Clip.mov"_qs);
    makeFile(folder + u"/1/2/3/deep.mov"_qs);     // level 4
    makeFile(folder + u"/1/2/3/4/deeper.mov"_qs); // level 5
    makeFile(folder + u"/Lib.fcpbundle/inside.mov"_qs);
    makeFile(folder + u"/Final Cut Backups/backup.mov"_qs);
    makeFile(folder + u"/Sub/notes.csv"_qs);
    makeFile(folder + u"/Card/A001C003_240312.mxf"_qs);
    QVERIFY(QFile::link(folder, folder + u"/1/2/loop"_qs));

    QCOMPARE(LibraryTarget::findMedia(u"clip.mov"_qs, folder, 4), std::optional<QString>(folder + u"/Clip.mov"_qs));
    QCOMPARE(LibraryTarget::findMedia(u"clip.mov"_qs, folder, 0), std::nullopt);
    QCOMPARE(LibraryTarget::findMedia(u"deep.mov"_qs, folder, 4), std::optional<QString>(folder + u"/1/2/3/deep.mov"_qs));
    QCOMPARE(LibraryTarget::findMedia(u"deeper.mov"_qs, folder, 4), std::nullopt);
    QCOMPARE(LibraryTarget::findMedia(u"inside.mov"_qs, folder, 4), std::nullopt);
    QCOMPARE(LibraryTarget::findMedia(u"backup.mov"_qs, folder, 4), std::nullopt);
    QCOMPARE(LibraryTarget::findMedia(u"notes.csv"_qs, folder, 4), std::nullopt);
    QCOMPARE(LibraryTarget::findMedia(u"a001c003_240312.mxf"_qs, folder, 4),
             std::optional<QString>(folder + u"/Card/A001C003_240312.mxf"_qs));
    QCOMPARE(LibraryTarget::findMedia(u"clip.mov"_qs, path(u"unmounted"_qs), 4), std::nullopt);
}

void LibraryTargetTest::linksToFoldersAreNotEntered()
{
    const QString movies = path(u"Movies"_qs);
    makeLibrary(movies + u"/Projects/Clients/2024/Edit.fcpbundle"_qs); // level 4
    makeFile(movies + u"/Projects/Clients/2024/clip.mov"_qs);           // level 4
    // A shortcut that sorts before the real folder and would reach it two levels deeper.
    QVERIFY(QDir().mkpath(movies + u"/Archive"_qs));
    QVERIFY(QFile::link(movies + u"/Projects"_qs, movies + u"/Archive/0 Shortcut"_qs));
    // A link up to the parent would lead out of the searched folder.
    QVERIFY(QFile::link(u".."_qs, movies + u"/parent"_qs));
    makeLibrary(path(u"Outside.fcpbundle"_qs));
    makeFile(path(u"outside.mov"_qs));
    // A link to a file still leads to the file.
    makeFile(path(u"Drive/Linked.mov"_qs));
    QVERIFY(QFile::link(path(u"Drive/Linked.mov"_qs), movies + u"/Linked.mov"_qs));

    QCOMPARE(LibraryTarget::findLibraries(movies, 4), QStringList{movies + u"/Projects/Clients/2024/Edit.fcpbundle"_qs});
    QCOMPARE(LibraryTarget::findMedia(u"clip.mov"_qs, movies, 4),
             std::optional<QString>(movies + u"/Projects/Clients/2024/clip.mov"_qs));
    QCOMPARE(LibraryTarget::findMedia(u"outside.mov"_qs, movies, 4), std::nullopt);
    QCOMPARE(LibraryTarget::findMedia(u"linked.mov"_qs, movies, 4),
             std::optional<QString>(QFileInfo(path(u"Drive/Linked.mov"_qs)).canonicalFilePath()));

    // An event folder linked into a library is not one of its events.
    const QString library = path(u"Edit.fcpbundle"_qs);
    makeLibrary(library, {u"Day 1"_qs});
    makeLibrary(path(u"Drive"_qs), {u"Day 2"_qs});
    QVERIFY(QFile::link(path(u"Drive/Day 2"_qs), library + u"/Day 2"_qs));
    QCOMPARE(LibraryTarget::events(library), QStringList{u"Day 1"_qs});
}

void LibraryTargetTest::namesThatAreNotUtf8()
{
    const QString refs = path(u"Refs"_qs);
    const QByteArray raw = QFile::encodeName(refs);
    // Latin-1 names, as an older system or a memory card may write them.
    QVERIFY(makeRawFolder(raw + "/Caf\xe9.fcpbundle"));
    QVERIFY(makeRawFolder(raw + "/\xc9t\xe9/Inner.fcpbundle"));
    QVERIFY(std::ofstream(QByteArray(raw + "/\xc9t\xe9/clip.mov").toStdString()).good());
    makeLibrary(refs + u"/Normal.fcpbundle"_qs);
    makeFile(refs + u"/Shoot/clip.mov"_qs);
    // Valid UTF-8 that a decoder might still alter: a leading byte-order mark stays in the name.
    makeLibrary(refs + u"/\ufeffMarked.fcpbundle"_qs);

    QCOMPARE(LibraryTarget::findLibraries(refs, 4),
             (QStringList{refs + u"/\ufeffMarked.fcpbundle"_qs, refs + u"/Normal.fcpbundle"_qs}));
    QCOMPARE(LibraryTarget::findMedia(u"clip.mov"_qs, refs, 4), std::optional<QString>(refs + u"/Shoot/clip.mov"_qs));
}

void LibraryTargetTest::nameOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("numbers as numbers") << u"Day 2"_qs << u"Day 10"_qs;
    QTest::newRow("case-insensitive") << u"apple"_qs << u"Banana"_qs;
    QTest::newRow("leading zeros") << u"take 007"_qs << u"take 8"_qs;
    QTest::newRow("prefix first") << u"Edit"_qs << u"Edit 2"_qs;
    QTest::newRow("case ties are still ordered") << u"EDIT"_qs << u"edit"_qs;
    QTest::newRow("accent after its base letter") << u"Edit"_qs << u"\u00c9t\u00e9 2024"_qs;
    QTest::newRow("accent before the next letter") << u"\u00c9t\u00e9 2024"_qs << u"Zeta"_qs;
    QTest::newRow("composed and decomposed ties are still ordered") << u"Cafe\u0301"_qs << u"Caf\u00e9"_qs;
}

void LibraryTargetTest::nameOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QVERIFY(LibraryTarget::namesInOrder(first, second));
    QVERIFY(!LibraryTarget::namesInOrder(second, first));
}

void LibraryTargetTest::referenceFolders()
{
    const auto store = settings();
    const QString a = path(u"A"_qs);
    const QString b = path(u"B"_qs);
    const QString c = path(u"C"_qs);
    for (const QString &f : {a, b, c})
        QVERIFY(QDir().mkpath(f));

    QVERIFY(LibraryTarget::addSearchFolder(store, a));
    QVERIFY(LibraryTarget::addSearchFolder(store, a));
    QVERIFY(LibraryTarget::addSearchFolder(store, b));
    QVERIFY(LibraryTarget::addSearchFolder(store, c));
    QVERIFY(!LibraryTarget::addSearchFolder(store, path(u"never made"_qs)));
    QCOMPARE(LibraryTarget::searchFolders(store), (QStringList{a, b, c}));
    QCOMPARE(store.value(LibraryTarget::referenceFoldersKey).toList().size(), 3);

    // A drive that is not mounted now drops out of the list but keeps its bookmark...
    QVERIFY(QDir(b).removeRecursively());
    QCOMPARE(LibraryTarget::searchFolders(store), (QStringList{a, c}));
    // ...also when another folder is removed.
    LibraryTarget::removeSearchFolder(store, a);
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList{c});
    QVERIFY(QDir().mkpath(b));
    QCOMPARE(LibraryTarget::searchFolders(store), (QStringList{b, c}));

    // A stored value of the wrong shape counts as no folders; adding replaces it.
    store.setValue(LibraryTarget::referenceFoldersKey, u"not a list"_qs);
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList());
    QVERIFY(LibraryTarget::addSearchFolder(store, a));
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList{a});
}

void LibraryTargetTest::legacyFolderMigration()
{
    const auto store = settings();
    const QString legacy = path(u"Old"_qs);
    const QString other = path(u"Other"_qs);
    QVERIFY(QDir().mkpath(legacy));
    QVERIFY(QDir().mkpath(other));
    store.setValue(LibraryTarget::legacyReferenceFolderKey, Platform::FileBookmark::create(legacy)->data());

    // The list holds only a bookmark that does not resolve: no migration.
    store.setValue(LibraryTarget::referenceFoldersKey,
                   QVariantList{Platform::FileBookmark::create(other)->data()});
    QVERIFY(QDir(other).removeRecursively());
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList());

    // No list: the older folder is taken over once.
    store.remove(LibraryTarget::referenceFoldersKey);
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList{legacy});
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList{legacy});
    QCOMPARE(store.value(LibraryTarget::referenceFoldersKey).toList().size(), 1);
    QVERIFY(store.value(LibraryTarget::legacyReferenceFolderKey).isValid());

    // Removing the only folder brings the older one back on the next read.
    LibraryTarget::removeSearchFolder(store, legacy);
    QCOMPARE(store.value(LibraryTarget::referenceFoldersKey).toList().size(), 0);
    QCOMPARE(LibraryTarget::searchFolders(store), QStringList{legacy});
}

QTEST_GUILESS_MAIN(LibraryTargetTest)
#include "tst_librarytarget.moc"
