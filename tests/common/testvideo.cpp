/*
 * Makes test media by composing ffmpeg arguments and running the program, and reads frame numbers
 * back from pictures. Drawing and reading are two halves of one code: barExpression() paints 14
 * vertical stripes and frameNumber() samples them, so both must use the same stripe and bit
 * counts. The functions that make media return an empty string on success and an error text
 * otherwise, which callers pass upward.
 */
#include "testvideo.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace TestVideo {

namespace {

// A white guard stripe, the bits of the frame number (most significant first), a black guard.
constexpr int bitCount = 12;
constexpr int stripeCount = bitCount + 2;
// Ties the limit in the header to the bar layout: 12 bits reach 4095, and changing only one of
// them stops the build.
static_assert(maxFrameNumber == (1 << bitCount) - 1);

// Blocks until ffmpeg ends. Its error output is merged into the standard output, so readAll() has
// the text for the failure message.
QString runFFmpeg(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                              QStringLiteral("-y")}
                      + arguments);
    // The limit is two minutes. A program that could not be started ends up here too, since
    // waitForFinished() then also returns false.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("ffmpeg did not finish: ") + process.errorString();
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return QStringLiteral("ffmpeg failed (%1): %2")
        .arg(process.exitCode())
        .arg(QString::fromLocal8Bit(process.readAll()));
}

/// Luma of pixel column X in frame N: the stripe's guard level or the frame number's bit.
QString barExpression()
{
    // At width 320, columns 0 to 22 give stripe 0 and column 23 gives stripe 1.
    const QString stripe = QStringLiteral("floor(X*%1/W)").arg(stripeCount);
    // 235 and 16 are white and black in video-range luma. Stripe 1 carries bit 2048 and stripe 12
    // carries bit 1, so frame 5 has stripes 10 and 12 white between the guards.
    return QStringLiteral("if(eq(%1,0),235,if(eq(%1,%2),16,if(gt(bitand(N,pow(2,%3-%1)),0),235,16)))")
        .arg(stripe)
        .arg(stripeCount - 1)
        .arg(bitCount);
}

/// Seconds of `frames` frames at an ffmpeg rate text such as "30000/1001".
QString durationText(const QString &rate, int frames)
{
    const QStringList parts = rate.split(u'/');
    const double numerator = parts.value(0).toDouble();
    const double denominator = parts.size() > 1 ? parts.value(1).toDouble() : 1.0;
    // 50 frames at "30000/1001" give 50 * 1001 / 30000, about 1.668 seconds; a rate without a
    // slash is divided by 1.
    return QString::number(frames * denominator / numerator, 'g', 17);
}

// The filter turns the pixels before encoding and the tag goes into the container; both are empty
// when no turn is wanted.
struct Turn {
    QString storeFilter;
    QString rotateTag;
};

/// How to store an upright picture so that the container's rotation shows it upright again.
std::optional<Turn> turnFor(int rotation)
{
    switch (rotation) {
    case 0: return Turn{};
    case 90: return Turn{QStringLiteral("transpose=cclock"), QStringLiteral("270")};
    case 180: return Turn{QStringLiteral("hflip,vflip"), QStringLiteral("180")};
    case 270: return Turn{QStringLiteral("transpose=clock"), QStringLiteral("90")};
    // An unsupported angle gives no value at all, which differs from the empty Turn for 0 and lets
    // makeVideo() report it.
    default: return std::nullopt;
    }
}

} // namespace

QString droppingOddFrames(int first, int last)
{
    // Both bounds are included. For 10 to 20 the product is 1 at 11, 13 and so on up to 19, which
    // not() turns into a drop; elsewhere it is 0 and the frame stays.
    return QStringLiteral("not(between(n,%1,%2)*mod(n,2))").arg(first).arg(last);
}

QString makeVideo(const QString &path, const VideoOptions &options)
{
    const auto turn = turnFor(options.rotation);
    if (!turn)
        return QStringLiteral("rotation must be 0, 90, 180 or 270");
    // Numbering starts at 0, so 4096 frames end exactly at 4095.
    if (options.frames < 1 || options.frames > maxFrameNumber + 1)
        return QStringLiteral("frame count out of range");

    // The bars are drawn before frames are dropped or turned, so the remaining frames keep their
    // source numbers and the bars turn with the picture.
    QString graph = QStringLiteral("nullsrc=s=%1x%2:r=%3,trim=end_frame=%4,geq=lum='%5':cb=128:cr=128,format=yuv420p")
                        .arg(options.size.width())
                        .arg(options.size.height())
                        .arg(options.rate)
                        .arg(options.frames)
                        .arg(barExpression());
    // The quotes keep the commas inside the expression from being read as filter separators.
    if (!options.keepFrames.isEmpty())
        graph += QStringLiteral(",select='%1'").arg(options.keepFrames);
    if (!turn->storeFilter.isEmpty())
        graph += u',' + turn->storeFilter;

    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
    if (options.tone == Tone::sine) {
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                         .arg(options.sampleRate)
                         .arg(durationText(options.rate, options.frames))
                  << QStringLiteral("-ac") << QString::number(options.audioChannels);
    }
    // Without a variable rate ffmpeg could fill the gaps with repeated frames.
    if (!options.keepFrames.isEmpty())
        arguments << QStringLiteral("-fps_mode") << QStringLiteral("vfr");
    const QString keyFrames = QString::number(options.keyFrameInterval);
    // Scene-change detection is off so that changing bars add no key frames beyond the interval.
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("veryfast") << QStringLiteral("-g") << keyFrames << QStringLiteral("-keyint_min")
              << keyFrames << QStringLiteral("-sc_threshold") << QStringLiteral("0") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p");
    if (options.groups == Groups::open)
        arguments << QStringLiteral("-x264-params") << QStringLiteral("open-gop=1");
    if (!options.timecode.isEmpty())
        arguments << QStringLiteral("-timecode") << options.timecode;

    if (turn->rotateTag.isEmpty())
        return runFFmpeg(arguments << path);

    // The encoder drops a rotation tag, so the stored picture is tagged in a second, copying pass.
    const QFileInfo info(path);
    // Prefixing the name keeps the folder and extension, so the first pass writes the same
    // container type: clip.mp4 becomes unturned-clip.mp4.
    const QString unturned = info.path() + QStringLiteral("/unturned-") + info.fileName();
    if (QString error = runFFmpeg(arguments << unturned); !error.isEmpty())
        return error;
    const QString error = runFFmpeg({QStringLiteral("-i"), unturned, QStringLiteral("-c"), QStringLiteral("copy"),
                                     QStringLiteral("-metadata:s:v:0"), u"rotate=" + turn->rotateTag, path});
    // Removed whether or not the copying pass succeeded.
    QFile::remove(unturned);
    return error;
}

QString makeAudio(const QString &path, double seconds, Cover cover)
{
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
    if (cover == Cover::picture) {
        // PNG suits ID3 tags, JPEG the artwork of MPEG-4 audio.
        const bool mpeg4 = path.endsWith(QStringLiteral(".m4a"), Qt::CaseInsensitive);
        // The second input lasts a single frame, 0.04 seconds at 25 frames per second, and both
        // inputs are mapped so that the output holds tone and picture.
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("color=c=red:s=64x64:d=0.04") << QStringLiteral("-map") << QStringLiteral("0")
                  << QStringLiteral("-map") << QStringLiteral("1") << QStringLiteral("-c:v")
                  << (mpeg4 ? QStringLiteral("mjpeg") : QStringLiteral("png")) << QStringLiteral("-disposition:v")
                  << QStringLiteral("attached_pic");
    }
    arguments << QStringLiteral("-ac") << QStringLiteral("2") << path;
    return runFFmpeg(arguments);
}

// Stops at the first failure and puts the file's name before the error; videos made earlier stay
// in the folder.
QString Folder::makeVideos(const QList<std::pair<QString, VideoOptions>> &videos) const
{
    for (const auto &[name, options] : videos) {
        if (QString error = makeVideo(path(name), options); !error.isEmpty())
            return name + QStringLiteral(": ") + error;
    }
    return {};
}

bool Folder::writeDocument(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly)
        && file.write("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n") > 0;
}

// The first two lists hold only the bare file name, so they must be written into the video's own
// folder to resolve; the other two carry the path as given.
QList<std::pair<QString, QByteArray>> listsNaming(const QString &videoPath)
{
    const QByteArray video = QFile::encodeName(videoPath);
    // FFmpeg's concatenation list takes a name next to it as safe, an absolute path not.
    const QByteArray besideList = QFile::encodeName(QFileInfo(videoPath).fileName());
    return {
        {QStringLiteral("concat.mp4"), "ffconcat version 1.0\nfile '" + besideList + "'\n"},
        {QStringLiteral("hls.mp4"),
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:2.0,\n" + besideList + "\n#EXT-X-ENDLIST\n"},
        {QStringLiteral("list.mov"), "#EXTM3U\n#EXTINF:2,Clip\n" + video + "\n"},
        {QStringLiteral("list.mkv"), "[playlist]\nFile1=" + video + "\nNumberOfEntries=1\nVersion=2\n"},
    };
}

bool Folder::writeListsNaming(const QString &video) const
{
    for (const auto &[name, text] : listsNaming(path(video))) {
        QFile file(path(name));
        // A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
    }
    return true;
}

std::optional<int> frameNumber(const QImage &image)
{
    // Each stripe needs at least three columns, so a picture under 42 pixels wide is not read.
    if (image.width() < stripeCount * 3 || image.height() < 3)
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const double stripeWidth = static_cast<double>(gray.width()) / stripeCount;
    // Samples about the middle half of a stripe, away from edges blurred by compression: at width
    // 320 that is 5 columns either side of the centre.
    const int halfSpan = std::max(1, static_cast<int>(stripeWidth / 4));

    // The middle of each stripe over the middle third of the height; a level between the two
    // bar levels means the picture is not an upright bar picture.
    const auto stripeIsWhite = [&](int stripe) -> std::optional<bool> {
        const int centre = static_cast<int>((stripe + 0.5) * stripeWidth);
        qint64 sum = 0;
        int count = 0;
        for (int y = gray.height() / 3; y < gray.height() * 2 / 3; ++y) {
            const uchar *line = gray.constScanLine(y);
            for (int x = centre - halfSpan; x <= centre + halfSpan; ++x, ++count)
                sum += line[x];
        }
        const qint64 level = sum / std::max(1, count);
        // The cuts lie at a third and two thirds of the 0 to 255 gray range, leaving the middle
        // third as unreadable.
        if (level > 170)
            return true;
        if (level < 85)
            return false;
        return std::nullopt;
    };

    // Mirroring swaps the white and black guards, so such a picture is refused before any bit is
    // read.
    if (stripeIsWhite(0) != std::optional<bool>(true) || stripeIsWhite(stripeCount - 1) != std::optional<bool>(false))
        return std::nullopt;
    int number = 0;
    for (int stripe = 1; stripe <= bitCount; ++stripe) {
        const auto white = stripeIsWhite(stripe);
        if (!white)
            return std::nullopt;
        // The highest bit comes first: stripes ending in 1, 0, 1 after zeros build 1, 2, then 5.
        number = number * 2 + (*white ? 1 : 0);
    }
    return number;
}

} // namespace TestVideo
