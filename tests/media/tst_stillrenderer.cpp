#include "media/stillrenderer.h"
#include "specialfiles.h"
#include "testvideo.h"

#include <QFile>
#include <QImage>
#include <QTest>

using TestVideo::Tone;
using Options = TestVideo::VideoOptions;

namespace {

using FrameList = QList<qint64>;

/// The frame number each still shows, by requested frame; -1 where the bars cannot be read.
QMap<qint64, int> shownNumbers(const Media::Stills &stills)
{
    QMap<qint64, int> shown;
    for (auto it = stills.cbegin(); it != stills.cend(); ++it)
        shown.insert(it.key(), TestVideo::frameNumber(QImage::fromData(it.value())).value_or(-1));
    return shown;
}

} // namespace

class StillRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheFrameOfEachNumber_data();
    void showsTheFrameOfEachNumber();
    void everyFrameToTheEndShowsItself_data();
    void everyFrameToTheEndShowsItself();
    void everyLastGroupLengthShowsItself_data();
    void everyLastGroupLengthShowsItself();
    void fitsTheBoundUpright_data();
    void fitsTheBoundUpright();
    void qualityReachesTheEncoder();
    void reportsProgressPerRequestedFrame();
    void emptyRequestRendersNothing();
    void cancellationKeepsWhatIsDone();
    void unreadableFilesGiveNoStills_data();
    void unreadableFilesGiveNoStills();
    void specialFilesGiveNoStills();
    void pixelSizeOfNoImage();

private:
    [[nodiscard]] QUrl urlOf(const QString &name) const { return m_media.url(name); }

    TestVideo::Folder m_media;
};

void StillRendererTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    // Key frames every 12 frames with reordered frames in between: the frame before a key
    // frame is decoded after it, which a seek to the key frame alone would miss.
    const QString error = m_media.makeVideos({
        {u"r23976.mp4"_qs, Options().withRate(u"24000/1001"_qs).withFrames(48)},
        {u"r25.mov"_qs, Options().withFrames(48)},
        {u"r2997.mkv"_qs, Options().withRate(u"30000/1001"_qs).withFrames(48)},
        {u"r5994.mp4"_qs, Options().withRate(u"60000/1001"_qs).withFrames(96)},
        {u"open.mp4"_qs, Options().withTone(Tone::none).withGroups(TestVideo::Groups::open)},
        {u"variable.mp4"_qs,
         Options().withRate(u"30"_qs).withFrames(90).withTone(Tone::none).keeping(
             TestVideo::droppingOddFrames(30, 59))},
        {u"portrait.mov"_qs, Options().withSize(QSize(180, 320)).withRotation(90)},
        // Key frames every 12: the last open group holds 5 frames, 3 in the other file.
        {u"short-end-23976.mp4"_qs,
         Options().withRate(u"24000/1001"_qs).withFrames(41).withTone(Tone::none).withGroups(TestVideo::Groups::open)},
        {u"short-end-25.mov"_qs, Options().withFrames(39).withTone(Tone::none).withGroups(TestVideo::Groups::open)},
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString audioError = TestVideo::makeAudio(m_media.path(u"tone.m4a"_qs), 1.0);
    QVERIFY2(audioError.isEmpty(), qPrintable(audioError));
    QVERIFY(m_media.writeDocument(u"report.mp4"_qs));
    QVERIFY(m_media.writeListsNaming(u"r25.mov"_qs));
}

void StillRendererTest::showsTheFrameOfEachNumber_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<FrameList>("frames");
    QTest::addColumn<FrameList>("expected");

    // In any order, with a duplicate; gaps cross key frames at 12, 24 and 36.
    const FrameList across{47, 0, 11, 23, 11, 36, 24, 35};
    const FrameList shown{0, 11, 23, 24, 35, 36, 47};
    QTest::newRow("23.976") << u"r23976.mp4"_qs << qint64(24000) << qint64(1001) << across << shown;
    QTest::newRow("25") << u"r25.mov"_qs << qint64(25) << qint64(1) << across << shown;
    QTest::newRow("29.97 in Matroska") << u"r2997.mkv"_qs << qint64(30000) << qint64(1001) << across << shown;
    QTest::newRow("59.94") << u"r5994.mp4"_qs << qint64(60000) << qint64(1001) << FrameList{95, 59, 60, 1, 83}
                           << FrameList{1, 59, 60, 83, 95};
    QTest::newRow("one frame before a key frame") << u"r23976.mp4"_qs << qint64(24000) << qint64(1001)
                                                  << FrameList{23} << FrameList{23};
    QTest::newRow("open groups") << u"open.mp4"_qs << qint64(25) << qint64(1) << FrameList{11, 23, 24, 34, 47}
                                 << FrameList{11, 23, 24, 34, 47};
    // Frames 31, 33, … 59 were dropped: their numbers fall in the interval of the frame before.
    QTest::newRow("variable rate") << u"variable.mp4"_qs << qint64(30) << qint64(1)
                                   << FrameList{29, 30, 31, 32, 58, 59, 60, 89}
                                   << FrameList{29, 30, 30, 32, 58, 58, 60, 89};
    QTest::newRow("portrait") << u"portrait.mov"_qs << qint64(25) << qint64(1) << FrameList{0, 13, 49}
                              << FrameList{0, 13, 49};
}

void StillRendererTest::showsTheFrameOfEachNumber()
{
    QFETCH(QString, file);
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(FrameList, frames);
    QFETCH(FrameList, expected);

    const Media::Stills stills = Media::extractStills(urlOf(file), frames, Rational(numerator, denominator), 160, 0.8);
    FrameList requested = frames;
    std::sort(requested.begin(), requested.end());
    requested.erase(std::unique(requested.begin(), requested.end()), requested.end());
    QCOMPARE(stills.keys(), requested);
    QMap<qint64, int> wanted;
    for (qsizetype i = 0; i < requested.size(); ++i)
        wanted.insert(requested[i], static_cast<int>(expected[i]));
    QCOMPARE(shownNumbers(stills), wanted);
}

void StillRendererTest::everyFrameToTheEndShowsItself_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<int>("frames");
    QTest::newRow("23.976") << u"short-end-23976.mp4"_qs << qint64(24000) << qint64(1001) << 41;
    QTest::newRow("25") << u"short-end-25.mov"_qs << qint64(25) << qint64(1) << 39;
}

// All frames in one pass (the report) and each frame on its own (the hover), which seeks.
void StillRendererTest::everyFrameToTheEndShowsItself()
{
    QFETCH(QString, file);
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(int, frames);
    const Rational rate(numerator, denominator);
    FrameList all;
    QMap<qint64, int> itself;
    for (int frame = 0; frame < frames; ++frame) {
        all.append(frame);
        itself.insert(frame, frame);
    }
    QCOMPARE(shownNumbers(Media::extractStills(urlOf(file), all, rate, 160, 0.8)), itself);
    QMap<qint64, int> alone;
    for (const qint64 frame : std::as_const(all))
        alone.insert(shownNumbers(Media::extractStills(urlOf(file), {frame}, rate, 160, 0.8)));
    QCOMPARE(alone, itself);
}

void StillRendererTest::everyLastGroupLengthShowsItself_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("lastGroup");
    QTest::addColumn<Tone>("tone");
    const QStringList rates{u"24000/1001"_qs, u"25"_qs};
    const QStringList containers{u"mov"_qs, u"mp4"_qs};
    const auto add = [](const QString &rate, const QString &container, int lastGroup) {
        // With and without audio in turn: a longer sound track keeps the last picture up.
        const Tone tone = lastGroup % 2 == 0 ? Tone::sine : Tone::none;
        QTest::addRow("%s %s, last group of %d", qPrintable(rate), qPrintable(container), lastGroup)
            << rate << container << lastGroup << tone;
    };
    // Every length of the last group, the rates and containers in turn; in every one of them the
    // lengths whose pictures the decoder drops from the last key frame on (all of a group of one,
    // the third of a group of four).
    for (int lastGroup = 1; lastGroup <= 12; ++lastGroup) {
        if (lastGroup == 1 || lastGroup == 4) {
            for (const QString &rate : rates) {
                for (const QString &container : containers)
                    add(rate, container, lastGroup);
            }
        } else {
            add(rates[lastGroup % 2], containers[lastGroup / 2 % 2], lastGroup);
        }
    }
}

// Key frames every 12 in open groups, and a last group of any length: each frame of the last two
// groups and a few before, in one pass (the report) and each on its own (the hover).
void StillRendererTest::everyLastGroupLengthShowsItself()
{
    QFETCH(QString, rate);
    QFETCH(QString, container);
    QFETCH(int, lastGroup);
    QFETCH(Tone, tone);
    const int frames = 36 + lastGroup;
    const QString name = u"group-%1-%2-%3.%4"_qs.arg(rate == u"25" ? u"25"_qs : u"23976"_qs)
                             .arg(lastGroup)
                             .arg(tone == Tone::sine ? u"sound"_qs : u"silent"_qs)
                             .arg(container);
    const QString error = TestVideo::makeVideo(
        m_media.path(name), Options().withRate(rate).withSize(QSize(112, 64)).withFrames(frames).withTone(tone)
                                .withGroups(TestVideo::Groups::open));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const Rational framesPerSecond = rate == u"25" ? Rational(25, 1) : Rational(24000, 1001);

    FrameList wanted{0, 11, 12, 23};
    for (int frame = frames - lastGroup - 12; frame < frames; ++frame)
        wanted.append(frame);
    QMap<qint64, int> itself;
    for (const qint64 frame : std::as_const(wanted))
        itself.insert(frame, static_cast<int>(frame));
    QCOMPARE(shownNumbers(Media::extractStills(m_media.url(name), wanted, framesPerSecond, 160, 0.8)), itself);
    // Alone: the last group and the frame before its key frame, which an open group decodes after it.
    QMap<qint64, int> alone;
    QMap<qint64, int> aloneItself;
    for (int frame = frames - lastGroup - 1; frame < frames; ++frame) {
        alone.insert(shownNumbers(Media::extractStills(m_media.url(name), {frame}, framesPerSecond, 160, 0.8)));
        aloneItself.insert(frame, frame);
    }
    QCOMPARE(alone, aloneItself);
}

void StillRendererTest::fitsTheBoundUpright_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("bound");
    QTest::addColumn<QSize>("size");
    QTest::newRow("scaled down") << u"r25.mov"_qs << 160 << QSize(160, 90);
    QTest::newRow("never enlarged") << u"r25.mov"_qs << 480 << QSize(320, 180);
    QTest::newRow("no bound") << u"r25.mov"_qs << 0 << QSize(320, 180);
    QTest::newRow("portrait fits by its height") << u"portrait.mov"_qs << 160 << QSize(90, 160);
}

void StillRendererTest::fitsTheBoundUpright()
{
    QFETCH(QString, file);
    QFETCH(int, bound);
    QFETCH(QSize, size);
    const Media::Stills stills = Media::extractStills(urlOf(file), {13}, Rational(25, 1), bound, 0.72);
    QCOMPARE(stills.size(), 1);
    QCOMPARE(Media::jpegPixelSize(stills.value(13)), std::optional<QSizeF>(QSizeF(size)));
    const QImage image = QImage::fromData(stills.value(13));
    QCOMPARE(image.size(), size);
    QCOMPARE(TestVideo::frameNumber(image), std::optional<int>(13)); // upright, not turned
}

void StillRendererTest::qualityReachesTheEncoder()
{
    const auto still = [&](double quality) {
        return Media::extractStills(urlOf(u"r25.mov"_qs), {5}, Rational(25, 1), 320, quality).value(5);
    };
    const QByteArray low = still(0.1);
    const QByteArray high = still(0.95);
    QVERIFY(!low.isEmpty());
    QVERIFY2(high.size() > low.size(), qPrintable(u"%1 <= %2"_qs.arg(high.size()).arg(low.size())));
}

void StillRendererTest::reportsProgressPerRequestedFrame()
{
    // Frame 120 lies past the end of the 48 frames: it is counted, but has no still.
    QList<double> progress;
    Media::StillJobHooks hooks;
    hooks.progress = [&](double value) { progress.append(value); };
    const Media::Stills stills =
        Media::extractStills(urlOf(u"r25.mov"_qs), {120, 24, 120}, Rational(25, 1), 160, 0.6, hooks);
    QCOMPARE(stills.keys(), FrameList{24});
    QCOMPARE(progress, (QList<double>{0.5, 1.0}));
}

void StillRendererTest::emptyRequestRendersNothing()
{
    bool called = false;
    Media::StillJobHooks hooks;
    hooks.progress = [&](double) { called = true; };
    QVERIFY(Media::extractStills(urlOf(u"r25.mov"_qs), {}, Rational(25, 1), 160, 0.6, hooks).isEmpty());
    QVERIFY(!called);
}

void StillRendererTest::cancellationKeepsWhatIsDone()
{
    // The job is cancelled as soon as the first still is reported, while the second is due.
    bool cancelled = false;
    QList<double> progress;
    Media::StillJobHooks hooks;
    hooks.progress = [&](double value) {
        progress.append(value);
        cancelled = true;
    };
    hooks.isCancelled = [&] { return cancelled; };
    const Media::Stills stills =
        Media::extractStills(urlOf(u"r25.mov"_qs), {4, 14, 24, 34, 44}, Rational(25, 1), 160, 0.6, hooks);
    QCOMPARE(stills.keys(), FrameList{4});
    QCOMPARE(progress, QList<double>{0.2});
}

void StillRendererTest::unreadableFilesGiveNoStills_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("audio only") << u"tone.m4a"_qs;
    QTest::newRow("no media") << u"report.mp4"_qs;
    QTest::newRow("missing") << u"gone.mp4"_qs;
    for (const auto &[name, text] : TestVideo::listsNaming(m_media.path(u"r25.mov"_qs)))
        QTest::newRow(qPrintable(u"list " + name)) << name;
}

void StillRendererTest::unreadableFilesGiveNoStills()
{
    QFETCH(QString, file);
    QList<double> progress;
    Media::StillJobHooks hooks;
    hooks.progress = [&](double value) { progress.append(value); };
    QVERIFY(Media::extractStills(urlOf(file), {0, 10}, Rational(25, 1), 160, 0.6, hooks).isEmpty());
    QCOMPARE(progress, (QList<double>{0.5, 1.0}));
}

// A FIFO would block the job in open(2), out of reach of its cancellation.
void StillRendererTest::specialFilesGiveNoStills()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names = SpecialFiles::make(dir.path());
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        QList<double> progress;
        Media::StillJobHooks hooks;
        hooks.progress = [&](double value) { progress.append(value); };
        QVERIFY(Media::extractStills(QUrl::fromLocalFile(dir.filePath(name)), {0, 10}, Rational(25, 1), 160, 0.6, hooks)
                    .isEmpty());
        QCOMPARE(progress, (QList<double>{0.5, 1.0}));
    }
}

void StillRendererTest::pixelSizeOfNoImage()
{
    QCOMPARE(Media::jpegPixelSize(QByteArray("not an image at all")), std::nullopt);
    QCOMPARE(Media::jpegPixelSize(QByteArray()), std::nullopt);
}

QTEST_GUILESS_MAIN(StillRendererTest)
#include "tst_stillrenderer.moc"
