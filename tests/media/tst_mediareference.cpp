/*
 * Checks what the media probe reports for videos it accepts and how it refuses other input.
 * initTestCase makes the shared files once; the tests then probe them by name and compare either
 * the fields of the returned MediaReference or the kind, file name and message of the thrown
 * MediaError. The refused input includes audio, text, a remote address and special files such as
 * FIFOs. One test runs a local server to see that a playlist does not make the probe connect, and
 * the last checks names made from paths alone.
 */
#include "media/mediaerror.h"
#include "media/probe.h"
#include "specialfiles.h"
#include "testvideo.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using TestVideo::Tone;
using Options = TestVideo::VideoOptions;

class MediaReferenceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void probesVideo_data();
    void probesVideo();
    void refusesFilesWithoutVideo_data();
    void refusesFilesWithoutVideo();
    void opensLocalFilesOnly();
    void refusesSpecialFiles();
    void filesCannotReachTheNetwork();
    void nameDropsTheLastExtension_data();
    void nameDropsTheLastExtension();

private:
    [[nodiscard]] QUrl urlOf(const QString &name) const { return m_media.url(name); }

    TestVideo::Folder m_media;
};

// A failure here keeps Qt Test from running the test functions, so they can take the files for
// granted.
void MediaReferenceTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    // Options left out take their defaults, and probesVideo_data leans on those: r25.mov sets only
    // its audio, yet 25 frames a second, 50 frames and 320 by 180 are expected of it.
    const QString error = m_media.makeVideos({
        {u"r23976.mp4"_qs, Options().withRate(u"24000/1001"_qs).withFrames(48)},
        {u"r25.mov"_qs, Options().withAudio(1, 44100)},
        // Matroska keeps no table of every frame, so the rate comes from the stream's average.
        {u"r2997.mkv"_qs, Options().withRate(u"30000/1001"_qs).withFrames(60)},
        {u"r5994.mp4"_qs, Options().withRate(u"60000/1001"_qs).withFrames(60).withTone(Tone::none)},
        // 90 frames at 30 with every other frame of the second second dropped: 75 frames at an
        // average of 25 per second, whose shortest frame still lasts 1/30 s.
        {u"variable.mp4"_qs,
         Options().withRate(u"30"_qs).withFrames(90).withTone(Tone::none).keeping(
             TestVideo::droppingOddFrames(30, 59))},
        {u"portrait.mov"_qs, Options().withSize(QSize(180, 320)).withRotation(90)},
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString audioError = TestVideo::makeAudio(m_media.path(u"tone.m4a"_qs), 1.0);
    QVERIFY2(audioError.isEmpty(), qPrintable(audioError));
    // FFmpeg presents a cover picture as a video stream, so this file tests that such a stream
    // does not count as video.
    audioError = TestVideo::makeAudio(m_media.path(u"song.mp3"_qs), 1.0, TestVideo::Cover::picture);
    QVERIFY2(audioError.isEmpty(), qPrintable(audioError));

    // FFmpeg would read a timed comment list as subtitles: no audio or video container.
    QFile text(m_media.path(u"notes.mov"_qs));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("00:00:01:00\tThis is a comment list, not a video.\n");
    QVERIFY(m_media.writeDocument(u"report.mp4"_qs));
    // r25.mov exists by now and can be probed, so a list is not refused for want of its target.
    QVERIFY(m_media.writeListsNaming(u"r25.mov"_qs));
}

void MediaReferenceTest::probesVideo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<qint64>("totalFrames");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<bool>("hasAudio");
    QTest::addColumn<int>("audioChannels");
    QTest::addColumn<int>("audioRate");

    QTest::newRow("23.976, stereo tone") << u"r23976.mp4"_qs << u"23.976"_qs << qint64(48) << qint64(320)
                                         << qint64(180) << true << 2 << 48000;
    QTest::newRow("25, mono tone at 44.1 kHz") << u"r25.mov"_qs << u"25"_qs << qint64(50) << qint64(320)
                                               << qint64(180) << true << 1 << 44100;
    QTest::newRow("29.97 in Matroska") << u"r2997.mkv"_qs << u"29.97"_qs << qint64(60) << qint64(320)
                                       << qint64(180) << true << 2 << 48000;
    // Without audio, the reference is still expected to give 2 channels at 48000 Hz; hasAudio
    // alone tells that there is none.
    QTest::newRow("59.94, no audio") << u"r5994.mp4"_qs << u"59.94"_qs << qint64(60) << qint64(320)
                                     << qint64(180) << false << 2 << 48000;
    // Three seconds at 30 make 90, though only 75 frames are stored.
    QTest::newRow("variable rate counts at its shortest frame")
        << u"variable.mp4"_qs << u"30"_qs << qint64(90) << qint64(320) << qint64(180) << false << 2 << 48000;
    // The upright size is expected, 180 by 320; ignoring the rotation would swap the two.
    QTest::newRow("portrait recording stored turned") << u"portrait.mov"_qs << u"25"_qs << qint64(50)
                                                      << qint64(180) << qint64(320) << true << 2 << 48000;
}

void MediaReferenceTest::probesVideo()
{
    QFETCH(QString, file);
    QFETCH(QString, rate);
    QFETCH(qint64, totalFrames);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(bool, hasAudio);
    QFETCH(int, audioChannels);
    QFETCH(int, audioRate);

    const MediaReference media = Media::probe(urlOf(file));
    QCOMPARE(media.url, urlOf(file));
    // Cuts at the first dot, which gives the expected name only because these file names hold a
    // single dot.
    QCOMPARE(media.name, file.section(u'.', 0, 0));
    // Snapped to the standard rate itself, label and exact fraction alike.
    const QList<FrameRate> &standard = FrameRate::all();
    const auto expectedRate =
        std::find_if(standard.cbegin(), standard.cend(), [&](const FrameRate &r) { return r.label() == rate; });
    // Must come before the iterator is dereferenced below; a label in a row that matches no
    // standard rate ends the test here.
    QVERIFY(expectedRate != standard.cend());
    QCOMPARE(media.frameRate.label(), rate);
    QVERIFY(media.frameRate == *expectedRate);
    QCOMPARE(media.totalFrames, totalFrames);
    QCOMPARE(media.width, width);
    QCOMPARE(media.height, height);
    QCOMPARE(media.hasAudio, hasAudio);
    QCOMPARE(media.audioChannels, qint64(audioChannels));
    QCOMPARE(media.audioRate, qint64(audioRate));
}

void MediaReferenceTest::refusesFilesWithoutVideo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<MediaError::Kind>("kind");
    QTest::newRow("audio only") << u"tone.m4a"_qs << MediaError::Kind::noVideoTrack;
    QTest::newRow("audio with a cover picture") << u"song.mp3"_qs << MediaError::Kind::noVideoTrack;
    QTest::newRow("comment list named like a movie") << u"notes.mov"_qs << MediaError::Kind::unreadable;
    QTest::newRow("document named like a movie") << u"report.mp4"_qs << MediaError::Kind::unreadable;
    QTest::newRow("missing file") << u"gone.mov"_qs << MediaError::Kind::unreadable;
    // Each names a readable local video, which must not open in its place.
    for (const auto &[name, text] : TestVideo::listsNaming(m_media.path(u"r25.mov"_qs)))
        QTest::newRow(qPrintable(u"list " + name)) << name << MediaError::Kind::unreadable;
}

void MediaReferenceTest::refusesFilesWithoutVideo()
{
    QFETCH(QString, file);
    QFETCH(MediaError::Kind, kind);
    // QFAIL leaves the test at once when nothing is thrown. Only a MediaError counts as a refusal;
    // another exception passes through.
    try {
        (void)Media::probe(urlOf(file));
        QFAIL("the probe returned a reference");
    } catch (const MediaError &error) {
        QCOMPARE(error.kind(), kind);
        QCOMPARE(error.fileName(), file);
        QVERIFY2(error.message().startsWith(file + u' '), qPrintable(error.message()));
        // The wording is compared in full only for a missing video track; for an unreadable file
        // the start of the message is enough.
        if (kind == MediaError::Kind::noVideoTrack)
            QCOMPARE(error.message(), file + u" has no readable video track.");
    }
}

void MediaReferenceTest::opensLocalFilesOnly()
{
    // The loopback address keeps even a mistaken attempt on this machine. The error's file name is
    // the last part of the URL's path.
    try {
        (void)Media::probe(QUrl(QStringLiteral("http://127.0.0.1:9/clip.mp4")));
        QFAIL("a remote address was probed");
    } catch (const MediaError &error) {
        QCOMPARE(error.kind(), MediaError::Kind::unreadable);
        QCOMPARE(error.fileName(), u"clip.mp4"_qs);
    }
}

// A FIFO would block the probe in open(2) for good; none of these may even be opened.
void MediaReferenceTest::refusesSpecialFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names = SpecialFiles::make(dir.path());
    // An empty list means a special file could not be made; the loop would then pass without
    // checking anything.
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        try {
            (void)Media::probe(QUrl::fromLocalFile(dir.filePath(name)));
            QFAIL(qPrintable(name + u" was probed"_qs));
        } catch (const MediaError &error) {
            QCOMPARE(error.kind(), MediaError::Kind::unreadable);
            // The full text is compared because opening a socket's file fails anyway: only this
            // reason shows that the file type was what refused it. link.mp4 must be judged by the
            // FIFO it leads to.
            QCOMPARE(error.message(), name + u" can't be read: not a regular file."_qs);
        }
    }
}

void MediaReferenceTest::filesCannotReachTheNetwork()
{
    // A playlist whose segment lies on a server, in a file the desktop types as audio (.m3u): probing it must
    // not connect. The server hangs up at once, so a connection that does happen ends quickly.
    QTcpServer server;
    // No port is given, so the system picks a free one; the playlist can name it only after this.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        // One signal may stand for several waiting connections. The lambda runs in the test's own
        // thread, so the plain int needs no lock.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->abort();
            socket->deleteLater();
        }
    });
    QFile playlist(m_media.path(u"playlist.m3u"_qs));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write(QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nhttp://127.0.0.1:%1/segment.ts\n"
                                  "#EXT-X-ENDLIST\n")
                       .arg(server.serverPort())
                       .toUtf8());
    // Flushes the playlist, so the probe in the other thread reads it whole.
    playlist.close();

    // The probe blocks its thread, so it runs in another one and leaves this one free to accept
    // connections. A MediaError does not cross over but becomes false.
    QFuture<bool> probed = QtConcurrent::run([url = urlOf(u"playlist.m3u"_qs)] {
        try {
            (void)Media::probe(url);
            return true;
        } catch (const MediaError &) {
            return false;
        }
    });
    // Keeps processing events while it waits; without that, newConnection would not be delivered
    // and the count would stay 0 whatever the probe did.
    QTRY_VERIFY_WITH_TIMEOUT(probed.isFinished(), 30000);
    QCOMPARE(probed.result(), false);
    QCOMPARE(connections, 0);
}

void MediaReferenceTest::nameDropsTheLastExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("two dots") << u"/footage/clip.final.MOV"_qs << u"clip.final"_qs;
    QTest::newRow("one dot") << u"/footage/Interview.mov"_qs << u"Interview"_qs;
    QTest::newRow("no extension") << u"/footage/Interview"_qs << u"Interview"_qs;
}

void MediaReferenceTest::nameDropsTheLastExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // The test makes no files at these paths: the name has to come from the URL alone.
    QCOMPARE(MediaReference::nameFor(QUrl::fromLocalFile(path)), name);
}

QTEST_GUILESS_MAIN(MediaReferenceTest)
#include "tst_mediareference.moc"
