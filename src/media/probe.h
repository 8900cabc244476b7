#pragma once

#include "review/mediareference.h"

#include <QUrl>

namespace Media {

/// Reads a local video file's properties. Throws MediaError: noVideoTrack when the file has
/// no video track, unreadable when FFmpeg cannot open or read it (or the URL is not a local
/// file). Blocks while reading; call it from a background job.
[[nodiscard]] MediaReference probe(const QUrl &url);

} // namespace Media
