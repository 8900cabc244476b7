/*
 * Passes the model's requests for probing, playing and stills straight to the media layer, adding
 * only the stored outputs when a player is made.
 */
#include "model/seams.h"

namespace Model {

MediaReference MediaLayerBackend::probe(const QUrl &url) const
{
    return Media::probe(url);
}

std::unique_ptr<VideoPlayerController> MediaLayerBackend::makePlayer(const QString &path, const FrameRate &rate,
                                                                     qint64 totalFrames,
                                                                     std::function<void()> endAccess) const
{
    // The callback is moved into the player, so this class neither keeps nor calls it. Each player
    // made here gets the same m_outputs.
    return std::make_unique<VideoPlayerController>(path, rate, totalFrames, std::move(endAccess), m_outputs);
}

Media::Stills MediaLayerBackend::extractStills(const QUrl &url, const QList<qint64> &frames,
                                               const Rational &framesPerSecond, int maxPixelSize,
                                               double jpegQuality, const Media::StillJobHooks &hooks) const
{
    return Media::extractStills(url, frames, framesPerSecond, maxPixelSize, jpegQuality, hooks);
}

} // namespace Model
