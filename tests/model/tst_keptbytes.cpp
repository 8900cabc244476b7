/*
 * Checks that a store which compresses bytes in blocks gives them back unchanged, compares by
 * content and can be stopped, then checks the file read built on it. Input sizes sit around the
 * block size, where block-wise code is likeliest to lose or repeat a byte. The input comes from
 * generators with fixed seeds, so a failure repeats. The first tests use the store directly; the
 * last two write a temporary file and read it through readExportFile.
 */
#include "model/exportfileread.h"
#include "model/keptbytes.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <stop_token>

using Model::KeptBytes;

namespace {

constexpr qsizetype block = KeptBytes::blockSize;

// Rows of a comment export, as repetitive as real ones: they compress several times over.
QByteArray exportText(qsizetype size)
{
    static const char *const words[] = {"warm", "cool", "lift", "the", "shadows", "logo", "late", "trim"};
    // With the fixed seed, a shorter text is the beginning of a longer one.
    QRandomGenerator random(61);
    QByteArray text = "Timecode,Comment,Author\r\n";
    for (qint64 row = 0; text.size() < size; ++row) {
        text += QByteArray::number(row) + ",";
        for (int word = 0; word < 6; ++word)
            text += words[random.bounded(8)] + QByteArray(" ");
        text += ",Ana\r\n";
    }
    // The loop stops after a whole row and so overshoots; the cut gives the exact size and may
    // split the last row.
    text.truncate(size);
    return text;
}

QByteArray noise(qsizetype size)
{
    // Left uninitialized because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

class KeptBytesTest : public QObject
{
    Q_OBJECT

private slots:
    void compressedGiveTheirBytesBack_data();
    void compressedGiveTheirBytesBack();
    void equalityIsOfTheBytes();
    void stoppedCompressionGivesNone();
    void workerReadKeepsTheFileCompressed();
    void workerReadStopsWhileItCompresses();
};

void KeptBytesTest::compressedGiveTheirBytesBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // False only skips the size bound; it does not claim that the bytes grew.
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("one byte") << QByteArray("x") << false;
    QTest::newRow("a block less one") << exportText(block - 1) << true;
    QTest::newRow("a block") << exportText(block) << true;
    QTest::newRow("a block and one") << exportText(block + 1) << true;
    // Ends in a partial fourth block of 777 bytes.
    QTest::newRow("three blocks and a part") << exportText(3 * block + 777) << true;
    // Bytes the compressor cannot shrink still come back whole.
    QTest::newRow("noise over two blocks") << noise(2 * block + 3) << false;
}

void KeptBytesTest::compressedGiveTheirBytesBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shrinks);
    const std::optional<KeptBytes> kept = KeptBytes::compressed(bytes);
    QVERIFY(kept);
    // Holds for the empty and the noise rows too: it tells how the bytes are kept, not whether
    // they became smaller.
    QVERIFY(kept->isCompressed());
    QCOMPARE(kept->size(), bytes.size());
    QCOMPARE(kept->bytes(), bytes);
    // size() counts the original bytes and heldSize() the stored ones, which must be under a third
    // of them.
    if (shrinks)
        QVERIFY2(kept->heldSize() * 3 < bytes.size(), qPrintable(QString::number(kept->heldSize())));
}

void KeptBytesTest::equalityIsOfTheBytes()
{
    const QByteArray bytes = exportText(2 * block + 10);
    const KeptBytes raw(bytes);
    const KeptBytes compressed = *KeptBytes::compressed(bytes);
    QVERIFY(!raw.isCompressed());
    QCOMPARE(raw.bytes(), bytes);
    // However kept, the same bytes are equal; a copy shares the store.
    QVERIFY(compressed == raw);
    QVERIFY(raw == compressed);
    // Two separate compressions are equal without sharing a store, so equality does not rest on
    // identity.
    QVERIFY(compressed == *KeptBytes::compressed(bytes));
    const KeptBytes copy = compressed;
    QVERIFY(copy.isSharedWith(compressed));
    QVERIFY(!raw.isSharedWith(compressed));

    // One byte changed in the last block, or one byte fewer, is another file.
    QByteArray changed = bytes;
    // The text has 2 * block + 10 bytes, so this offset, 2 * block + 8, lies in the short third
    // block. The generator never writes '#', so the byte really changes.
    changed[changed.size() - 2] = '#';
    QVERIFY(!(compressed == *KeptBytes::compressed(changed)));
    QVERIFY(!(compressed == KeptBytes(changed)));
    QVERIFY(!(compressed == *KeptBytes::compressed(bytes.chopped(1))));
    QVERIFY(KeptBytes() == *KeptBytes::compressed(QByteArray()));
}

void KeptBytesTest::stoppedCompressionGivesNone()
{
    std::stop_source stop;
    stop.request_stop();
    // A stop requested beforehand gives an empty optional, not a partly filled store.
    QVERIFY(!KeptBytes::compressed(exportText(block + 1), stop.get_token()));
}

void KeptBytesTest::workerReadKeepsTheFileCompressed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.csv"_qs);
    // The text is cut at a byte count, so a line end is added to close its last row.
    const QByteArray bytes = exportText(2 * block + 5).append("\r\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes before the reader opens the same path.
    file.close();
    Model::ReadRecipe recipe;
    recipe.inputs.frameRate = FrameRate::defaultRate();
    recipe.inputs.fallbackName = u"long.csv"_qs;

    const Model::ExportFileRead read = Model::readExportFile(path, recipe, ReadMonitor());
    QVERIFY(read.file && read.source && read.parsed && read.sourceFacts);
    QVERIFY(!read.error);
    QVERIFY(read.file->data.isCompressed());
    QCOMPARE(read.file->data.bytes(), bytes);
    QCOMPARE(read.file->fileName, u"long.csv"_qs);
    QCOMPARE(read.file->folder, QFileInfo(path).absolutePath());
    // The same set as a read of the bytes at once, but for the ids each read draws.
    const CommentSource direct = Model::readExportAs(bytes, u"csv"_qs, recipe);
    // The ids differ between the two reads, so the count and the fields of the last comment are
    // compared instead of whole comments.
    QCOMPARE(read.source->comments.size(), direct.comments.size());
    QCOMPARE(read.source->comments.last().text, direct.comments.last().text);
    QCOMPARE(read.source->comments.last().frame, direct.comments.last().frame);
    QVERIFY(read.sourceFacts->describes(read.source->comments));
}

void KeptBytesTest::workerReadStopsWhileItCompresses()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.csv"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(exportText(8 * block));
    file.close();
    // Cancel as soon as the file is read: the compression beside the parse stops with it.
    std::stop_source stop;
    // The monitor's callback stops the very source whose token it carries; the source is declared
    // first and so outlives the callback's reference.
    const ReadMonitor monitor(stop.get_token(), [&stop](double fraction) {
        if (fraction >= 0.1)
            stop.request_stop();
    });
    // Here a stop arrives as an exception, while KeptBytes::compressed reports it by returning
    // nothing.
    QVERIFY_THROWS_EXCEPTION(ReadStopped, (void)Model::readExportFile(path, Model::ReadRecipe(), monitor));
}

QTEST_GUILESS_MAIN(KeptBytesTest)
#include "tst_keptbytes.moc"
