#include "platform/audiovisual.h"

#include <QTest>

class AudiovisualTest : public QObject
{
    Q_OBJECT

private slots:
    void byExtension_data();
    void byExtension();
    void listedExtensionsAreTheAudiovisualOnes();
};

void AudiovisualTest::byExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("audiovisual");
    QTest::newRow("QuickTime, upper case") << u"/footage/clip.final.MOV"_qs << true;
    QTest::newRow("MPEG-4") << u"/footage/cut.mp4"_qs << true;
    QTest::newRow("Matroska") << u"cut.mkv"_qs << true;
    // .ts is also registered as a translation source; the video type among its types counts.
    QTest::newRow("transport stream") << u"/cards/A001.ts"_qs << true;
    // MXF is registered as an application type; camera originals come in it.
    QTest::newRow("MXF camera original") << u"/cards/A001C002_240312.MXF"_qs << true;
    QTest::newRow("audio counts too") << u"/music/theme.m4a"_qs << true;
    QTest::newRow("comment export") << u"/reviews/notes.csv"_qs << false;
    QTest::newRow("locator text") << u"/reviews/locators.txt"_qs << false;
    QTest::newRow("unknown extension") << u"/reviews/cut.vellumar"_qs << false;
    QTest::newRow("no extension") << u"/footage/mov"_qs << false;
    QTest::newRow("dot in a folder only") << u"/footage.mov/clip"_qs << false;
    QTest::newRow("empty") << QString() << false;
}

void AudiovisualTest::byExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, audiovisual);
    QCOMPARE(Platform::isAudiovisual(path), audiovisual);
}

void AudiovisualTest::listedExtensionsAreTheAudiovisualOnes()
{
    // The video dialog's filter and the opening route must agree on every extension.
    const QStringList &extensions = Platform::audiovisualExtensions();
    for (const QString &extension : extensions) {
        // A few types register a pattern ("anim[1-9j]"), which a name filter takes as it is.
        if (extension.contains(u'['))
            continue;
        QVERIFY2(Platform::isAudiovisual(u"clip."_qs + extension), qPrintable(extension));
    }
    for (const QString &expected : {u"mov"_qs, u"mp4"_qs, u"mxf"_qs, u"ts"_qs, u"m4a"_qs})
        QVERIFY2(extensions.contains(expected), qPrintable(expected));
    QVERIFY(!extensions.contains(u"csv"_qs));
}

QTEST_GUILESS_MAIN(AudiovisualTest)
#include "tst_audiovisual.moc"
