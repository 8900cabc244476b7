// Pictures decoded ahead of reverse play. An exact seek decodes from the key frame before its
// target, which in a long group of pictures takes far longer than a frame lasts; the few
// pictures before a paused playhead are therefore decoded in the background while it rests,
// and reverse play shows them in place of the player's own while the player seeks below them.

#include "media/videoplayercontroller.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

/// A few frames, at most this long on their longer side (about 33 MB at 1080p).
constexpr int heldPictureCount = 4;
constexpr int heldPictureSize = 1920;

} // namespace

QImage VideoPlayerController::heldPicture() const
{
    return m_heldShown ? m_held.value(*m_heldShown) : QImage();
}

void VideoPlayerController::showHeldPicture(qint64 frame)
{
    m_heldShown = frame;
    showReverseFrame(frame);
    emit heldPictureChanged();
}

void VideoPlayerController::dropHeldPicture()
{
    if (!m_heldShown)
        return;
    m_heldShown.reset();
    emit heldPictureChanged();
}

void VideoPlayerController::seekBelowHeldPictures(qint64 frame)
{
    if (m_request || m_isSeeking || m_parkedFrame)
        return;
    qint64 below = frame - 1;
    while (below >= 0 && m_held.contains(below))
        --below;
    if (below >= 0)
        startSeek(below);
}

void VideoPlayerController::holdPicturesSoon()
{
    // After a short rest, so that a burst of steps does not start a decode per step.
    if (!m_isInvalidated)
        m_holdDelay.start();
}

void VideoPlayerController::holdPictures()
{
    if (m_rate != 0.0f || m_request || m_isSeeking || !m_fileLoaded || m_isInvalidated
        || m_holdingBefore == m_currentFrame)
        return;
    const qint64 before = m_currentFrame;
    QList<qint64> frames;
    for (qint64 frame = std::max<qint64>(before - heldPictureCount, 0); frame < before; ++frame)
        frames.append(frame);
    if (std::all_of(frames.cbegin(), frames.cend(), [this](qint64 frame) { return m_held.contains(frame); }))
        return;
    if (m_holdCancel)
        m_holdCancel->store(true);
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_holdCancel = cancel;
    m_holdingBefore = before;
    const QUrl url = QUrl::fromLocalFile(m_path);
    const Rational rate = m_frameRate.framesPerSecond();
    m_holdWatcher.setFuture(QtConcurrent::run(&m_holdPool, [url, frames, rate, cancel] {
        const Media::StillJobHooks hooks{{}, [&cancel] { return cancel->load(); }};
        return Media::extractPictures(url, frames, rate, heldPictureSize, hooks);
    }));
}

void VideoPlayerController::stopHolding()
{
    m_holdDelay.stop();
    if (m_holdCancel)
        m_holdCancel->store(true);
    m_holdingBefore = -1;
}

void VideoPlayerController::takeHeldPictures()
{
    m_holdingBefore = -1;
    const QFuture<Media::Pictures> future = m_holdWatcher.future();
    if (future.resultCount() == 0 || !m_holdCancel || m_holdCancel->load())
        return;
    m_holdCancel.reset();
    const Media::Pictures pictures = future.result();
    if (m_heldShown) {
        // Reverse play runs on the pictures held so far: these join them.
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            m_held.insert(it.key(), it.value());
    } else {
        m_held = pictures;
    }
    emit heldFramesChanged();
    advanceReverse();
}
