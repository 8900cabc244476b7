#include "media/ffmpeg.h"

#include "media/containerformats.h"
#include "media/mediaerror.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <mutex>

namespace FFmpeg {

namespace {

void silenceLibraryLog()
{
    // The application writes no log; FFmpeg would print every damaged packet to stderr.
    static std::once_flag once;
    std::call_once(once, [] { FFmpeg::api().av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    FFmpeg::api().av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

FormatContext openLocalFile(const QUrl &url)
{
    const QString fileName = url.fileName();
    if (!load())
        throw MediaError::unreadable(fileName, QCoreApplication::translate("MediaError", "FFmpeg cannot be loaded"));
    silenceLibraryLog();
    if (!url.isLocalFile())
        throw MediaError::unreadable(fileName, errorText(AVERROR_PROTOCOL_NOT_FOUND));

    // Opening a FIFO or a device blocks in open(2) until a writer comes, which no cancellation
    // reaches: only regular files, links followed, are media. A missing file is FFmpeg's to report.
    const QFileInfo info(url.toLocalFile());
    if (info.exists() && !info.isFile())
        throw MediaError::unreadable(fileName, Platform::notRegularFileText());

    // "file:" keeps a name like "http:x.mov" or "pipe:1" a path; the whitelist keeps
    // playlists and references inside the container on local files too.
    const QByteArray address = "file:" + QFile::encodeName(url.toLocalFile());
    AVDictionary *options = nullptr;
    FFmpeg::api().av_dict_set(&options, "protocol_whitelist", "file", 0);
    // A playlist or concatenation list named like a video is no video.
    FFmpeg::api().av_dict_set(&options, "format_whitelist", Media::containerFormats, 0);
    AVFormatContext *raw = nullptr;
    const int opened = FFmpeg::api().avformat_open_input(&raw, address.constData(), nullptr, &options);
    FFmpeg::api().av_dict_free(&options); // whatever the demuxer left unused
    if (opened < 0)
        throw MediaError::unreadable(fileName, errorText(opened)); // raw is freed on failure
    FormatContext format(raw);

    const int found = FFmpeg::api().avformat_find_stream_info(format.get(), nullptr);
    if (found < 0)
        throw MediaError::unreadable(fileName, errorText(found));
    return format;
}

AVStream *firstVideoStream(const AVFormatContext &format)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        AVStream *stream = format.streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

QTransform displayTransform(const AVStream &stream)
{
    size_t size = 0;
    const auto *matrix = reinterpret_cast<const int32_t *>(
        FFmpeg::api().av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!matrix || size < 9 * sizeof(int32_t))
        return {};
    // a, b, c and d are 16.16 fixed point: x' = a·x + c·y, y' = b·x + d·y.
    const auto fixed = [&](int i) { return static_cast<double>(matrix[i]) / 65536.0; };
    return QTransform(fixed(0), fixed(1), fixed(3), fixed(4), 0, 0);
}

QSizeF naturalSize(int width, int height, AVRational sampleAspectRatio)
{
    double w = width;
    if (sampleAspectRatio.num > 0 && sampleAspectRatio.den > 0)
        w = w * sampleAspectRatio.num / sampleAspectRatio.den;
    return QSizeF(w, height);
}

QSizeF displaySize(QSizeF natural, const QTransform &transform)
{
    // The size is transformed as a vector, so a quarter turn gives a negative side.
    const double w = transform.m11() * natural.width() + transform.m21() * natural.height();
    const double h = transform.m12() * natural.width() + transform.m22() * natural.height();
    return QSizeF(std::fabs(w), std::fabs(h));
}

} // namespace FFmpeg
