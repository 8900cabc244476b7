#include "model/convertermodel.h"

#include <algorithm>

using namespace Model;

void ConverterModel::setMedia(const std::optional<MediaReference> &value)
{
    assign(m_state.media, value, &ConverterModel::mediaChanged);
}

void ConverterModel::setPendingMediaReplacement(const std::optional<QString> &value)
{
    assign(m_state.pendingMediaReplacement, value, &ConverterModel::pendingMediaReplacementChanged);
}

void ConverterModel::setIsLoadingMedia(bool value)
{
    assign(m_state.isLoadingMedia, value, &ConverterModel::isLoadingMediaChanged);
}

void ConverterModel::setHoveredCommentID(const std::optional<QUuid> &value)
{
    assign(m_state.hoveredCommentID, value, &ConverterModel::hoveredCommentIDChanged);
}

void ConverterModel::setHoveredStill(const std::optional<QByteArray> &value)
{
    assign(m_state.hoveredStill, value, &ConverterModel::hoveredStillChanged);
}

void ConverterModel::setPlayerController(std::unique_ptr<VideoPlayerController> value)
{
    std::unique_ptr<VideoPlayerController> old = std::exchange(m_playerController, std::move(value));
    if (old) {
        // Views may still hold the old player while they hear of the new one.
        old->invalidate();
        old.release()->deleteLater();
    }
    emit playerControllerChanged();
}

qint64 ConverterModel::playheadFrame() const
{
    if (!m_playerController || !m_state.source)
        return 0;
    return std::clamp<qint64>(m_playerController->currentFrame(), 0, std::max<qint64>(m_state.source->totalFrames - 1, 0));
}
