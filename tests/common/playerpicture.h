#pragma once

// The picture a player controller shows, read back from mpv's own copy of it: tests compare
// the frame number drawn on it (see testvideo.h) with what the controller reports.

#include "media/mpvlibrary.h"
#include "media/videoplayercontroller.h"
#include "testvideo.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace TestVideo {

/// The number on the picture mpv has decoded for display; none when there is none or the
/// bars cannot be read.
[[nodiscard]] inline std::optional<int> shownNumber(const VideoPlayerController &controller)
{
    if (!controller.handle())
        return std::nullopt;
    mpv_node result;
    const char *command[] = {"screenshot-raw", "video", nullptr};
    if (Mpv::api().mpv_command_ret(controller.handle(), command, &result) < 0)
        return std::nullopt;
    std::optional<int> number;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        qint64 width = 0;
        qint64 height = 0;
        qint64 stride = 0;
        const mpv_byte_array *pixels = nullptr;
        const mpv_node_list *map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const QByteArray key(map->keys[i]);
            const mpv_node &value = map->values[i];
            if (key == "w")
                width = value.u.int64;
            else if (key == "h")
                height = value.u.int64;
            else if (key == "stride")
                stride = value.u.int64;
            else if (key == "data" && value.format == MPV_FORMAT_BYTE_ARRAY)
                pixels = value.u.ba;
        }
        // mpv hands the picture over as "bgr0": blue, green, red and a spare byte per pixel.
        if (pixels && width > 0 && height > 0 && stride >= 4 * width
            && static_cast<qint64>(pixels->size) >= stride * height) {
            const QImage image(static_cast<const uchar *>(pixels->data), int(width), int(height), int(stride),
                               QImage::Format_RGB32);
            number = frameNumber(image);
        }
    }
    Mpv::api().mpv_free_node_contents(&result);
    return number;
}

} // namespace TestVideo
