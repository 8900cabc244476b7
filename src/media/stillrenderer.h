#pragma once

#include "review/rational.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <optional>

namespace Media {

/// JPEG bytes by frame number; a frame that could not be rendered has no entry.
using Stills = QMap<qint64, QByteArray>;

/// How a background job follows and stops a still batch. Both are called on the job's thread.
struct StillJobHooks {
    /// After each requested frame, rendered or not: the share done, from 1/n up to 1.0.
    std::function<void(double)> progress;
    /// Polled between frames and while decoding; true ends the batch with the stills done so far.
    std::function<bool()> isCancelled;
};

/// Renders frames of a local video file as upright JPEG stills at jpegQuality (0 to 1) that fit
/// inside maxPixelSize × maxPixelSize (never enlarged; 0 or less keeps the full size). Each
/// still shows the frame whose presentation interval contains the frame's exact time. Frames
/// come in any order, duplicates allowed; negative frames, frames past the end and frames that
/// fail to decode or encode get no entry. The file is opened once and read forward once per
/// call. Never throws; blocks, so call it from a background job.
[[nodiscard]] Stills extractStills(const QUrl &url, const QList<qint64> &frames,
                                   const Rational &framesPerSecond, int maxPixelSize,
                                   double jpegQuality, const StillJobHooks &hooks = {});

/// Pictures by frame number, upright and opaque (32-bit RGB).
using Pictures = QMap<qint64, QImage>;

/// The same pictures extractStills renders, as images rather than JPEG bytes. Never throws;
/// blocks, so call it from a background job.
[[nodiscard]] Pictures extractPictures(const QUrl &url, const QList<qint64> &frames,
                                       const Rational &framesPerSecond, int maxPixelSize,
                                       const StillJobHooks &hooks = {});

/// The pixel size of encoded image data; none when it is no image or a side is not positive.
[[nodiscard]] std::optional<QSizeF> jpegPixelSize(const QByteArray &data);

} // namespace Media
