#pragma once

#include "review/framerate.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

/// What the marker writers read of the reviewed video. The caller copies it from the probed
/// media, field by field; export never depends on the media layer itself.
struct ExportMedia {
    /// The file URL of the video.
    QUrl url;
    /// The file name without its last extension.
    QString name;
    FrameRate frameRate;
    qint64 totalFrames = 1;
    qint64 width = 1920;
    qint64 height = 1080;
    bool hasAudio = false;
    qint64 audioChannels = 2;
    /// Sample rate in whole hertz.
    qint64 audioRate = 48000;

    bool operator==(const ExportMedia &) const = default;
};

/// A file URL as the editing applications read it: fully percent-encoded, square brackets too
/// (Qt leaves them bare, and a strict URL parser refuses them outside a host).
[[nodiscard]] inline QString encodedFileURL(const QUrl &url)
{
    QString text = url.toString(QUrl::FullyEncoded);
    text.replace(u'[', u"%5B"_qs).replace(u']', u"%5D"_qs);
    return text;
}
