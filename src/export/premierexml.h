#pragma once

#include "export/markerlabels.h"
#include "review/framerate.h"
#include "review/mediareference.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// How the xmeml document states a rate: the NTSC flag and the whole-number timebase.
struct PremiereRate {
    bool ntsc = false;
    qint64 timebase = 24;

    bool operator==(const PremiereRate &) const = default;
};

/// NTSC when within 0.01 of 23.976, 29.97 or 59.94; the timebase is the rate rounded half away
/// from zero.
[[nodiscard]] PremiereRate premiereRate(const FrameRate &rate);

/// The xmeml version 5 sequence as the UTF-8 of its file: as long as the comment set, with the
/// media on its tracks when given, and one sequence marker per commented frame. Never fails.
[[nodiscard]] QByteArray premiereXMLUtf8(const CommentSource &source, const QString &sequenceName,
                                         IncludeCommenter includeCommenter, const QString &startTimecode,
                                         qint64 startFrame, const std::optional<MediaReference> &media);

/// The same sequence as text.
[[nodiscard]] QString premiereXML(const CommentSource &source, const QString &sequenceName,
                                  IncludeCommenter includeCommenter, const QString &startTimecode, qint64 startFrame,
                                  const std::optional<MediaReference> &media);

/// The lines of the video track holding the media's clip and file.
[[nodiscard]] QString premiereVideoTrack(const MediaReference &media, const PremiereRate &rate);

/// The lines of the audio block whose clip refers to the file of the video track.
[[nodiscard]] QString premiereAudioTrack(const MediaReference &media, const PremiereRate &rate);
