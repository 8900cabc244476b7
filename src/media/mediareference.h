#pragma once

#include "review/framerate.h"

#include <QString>
#include <QUrl>

/// The loaded video as the rest of the system sees it. Only the probe and the media loader's
/// fallback build one; nothing changes it afterwards.
struct MediaReference {
    QUrl url;
    /// The file name without its last extension (Day.2.mov gives Day.2).
    QString name;
    FrameRate frameRate;
    /// Frames in the video, at least 1.
    qint64 totalFrames = 1;
    /// Display size in pixels with the orientation applied, each at least 1.
    qint64 width = 1920;
    qint64 height = 1080;
    bool hasAudio = false;
    /// Of the first audio track; 2 and 48000 when it does not say.
    int audioChannels = 2;
    int audioRate = 48000;

    /// The name a reference to the file takes: its last path component without the last extension.
    [[nodiscard]] static QString nameFor(const QUrl &url);
    /// Whether the path's extension names audio or video content.
    [[nodiscard]] static bool isAudiovisualFile(const QString &path);

    bool operator==(const MediaReference &) const = default;
};

namespace Media {

/// Reads a local video file's properties. Throws MediaError: noVideoTrack when the file has
/// no video track, unreadable when FFmpeg cannot open or read it (or the URL is not a local
/// file). Blocks while reading; call it from a background job.
[[nodiscard]] MediaReference probe(const QUrl &url);

} // namespace Media
