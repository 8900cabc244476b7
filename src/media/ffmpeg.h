#pragma once

// FFmpeg objects owned by unique_ptr, and the few steps the probe and the still renderer share.
// Internal to the media layer.

#include "media/ffmpeglibrary.h"

#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class QUrl;

namespace FFmpeg {

struct FormatCloser {
    void operator()(AVFormatContext *context) const { FFmpeg::api().avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext *context) const { FFmpeg::api().avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame *frame) const { FFmpeg::api().av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket *packet) const { FFmpeg::api().av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext *context) const { FFmpeg::api().sws_freeContext(context); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

/// FFmpeg's description of an error code.
[[nodiscard]] QString errorText(int code);

/// Opens a local file and reads its stream information. Only the file protocol may be opened,
/// also for anything the container refers to, and only as a real audio or video container.
/// Throws MediaError (unreadable) on failure, including for a URL that is not a local file or
/// not a regular file.
[[nodiscard]] FormatContext openLocalFile(const QUrl &url);

/// The first video stream that is not an attached cover picture, or null.
[[nodiscard]] AVStream *firstVideoStream(const AVFormatContext &format);

/// The stream's display matrix as a transform of pixel coordinates (identity without one).
/// The translation is dropped: only the orientation and scale matter for a picture's size.
[[nodiscard]] QTransform displayTransform(const AVStream &stream);

/// The picture size with non-square pixels widened to square ones, before any rotation.
[[nodiscard]] QSizeF naturalSize(int width, int height, AVRational sampleAspectRatio);

/// The size after the transform, as absolute values (a quarter turn swaps the sides).
[[nodiscard]] QSizeF displaySize(QSizeF natural, const QTransform &transform);

} // namespace FFmpeg
