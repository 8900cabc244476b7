#pragma once

#include "review/framerate.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

/// The loaded video as the rest of the system sees it: the media layer's probe makes one, the
/// model keeps it and the marker writers read it as it is. Only the probe and the media
/// loader's fallback build one; nothing changes it afterwards.
struct MediaReference {
    /// The file URL of the video.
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
    qint64 audioChannels = 2;
    /// Sample rate in whole hertz.
    qint64 audioRate = 48000;
    /// The frame number of the file's own start timecode at `frameRate` (a camera file that
    /// starts at 10:00:00:00); none when the file carries none, or none that reads at that rate.
    std::optional<qint64> startFrame;

    /// The name a reference to the file takes: its last path component without the last extension.
    [[nodiscard]] static QString nameFor(const QUrl &url);

    bool operator==(const MediaReference &) const = default;
};
