// Playing, pausing and the shuttle speeds. Reverse play steps through seeks of the paused
// player, one at a time, paced by its own clock; pictures decoded ahead stand in for the
// player's while it seeks.

#include "media/playerproperty.h"
#include "media/videoplayercontroller.h"

#include <algorithm>
#include <cmath>

double VideoPlayerController::reverseFramesPerSecond() const
{
    return m_frameRate.toDouble() * std::abs(double(m_rate));
}

qint64 VideoPlayerController::reverseTarget() const
{
    const double elapsed = double(m_reverseClock.nsecsElapsed()) / 1e9;
    const auto moved = static_cast<qint64>(std::floor(elapsed * reverseFramesPerSecond()));
    return std::max<qint64>(m_reverseAnchor - 1 - moved, 0);
}

void VideoPlayerController::showReverseFrame(qint64 frame)
{
    m_reverseShown = frame;
    if (!m_observerTick.isActive()) {
        setObservedFrame(frame);
        m_observerTick.start();
    }
}

void VideoPlayerController::advanceReverse()
{
    const double speed = reverseFramesPerSecond();
    if (m_rate >= 0 || !(speed > 0) || !m_fileLoaded)
        return;
    m_reverseTick.stop();
    const qint64 target = reverseTarget();
    if (m_parkedFrame && target <= *m_parkedFrame) {
        // The clock has got to the picture the player went to behind the held ones.
        const qint64 parked = *m_parkedFrame;
        m_parkedFrame.reset();
        dropHeldPicture();
        showReverseFrame(parked);
    }
    qint64 shown = m_reverseShown.value_or(m_currentFrame);
    if (target < shown && m_held.contains(target)) {
        showHeldPicture(target);
        shown = target;
    }
    if (m_heldShown)
        seekBelowHeldPictures(*m_heldShown);
    // One seek at a time: the running one comes back here when its picture is there.
    const bool seeking = m_request || m_isSeeking;
    if (target < shown) {
        if (!seeking)
            startSeek(target);
        return;
    }
    if (shown == 0) {
        pause();
        return;
    }
    if (seeking && !m_heldShown)
        return;
    // The pictures are ahead of the clock: wait until it reaches the next frame.
    const double elapsed = double(m_reverseClock.nsecsElapsed()) / 1e9;
    const double next = (std::floor(elapsed * speed) + 1) / speed;
    m_reverseTick.start(std::max(1, int(std::ceil((next - elapsed) * 1000))));
}

void VideoPlayerController::play()
{
    setRate(1.0f);
}

void VideoPlayerController::pause()
{
    setRate(0.0f);
}

void VideoPlayerController::togglePlayback()
{
    if (isPlaying())
        pause();
    else
        play();
}

void VideoPlayerController::shuttleForward()
{
    if (m_rate == 1.0f)
        setRate(2.0f);
    else if (m_rate == 2.0f)
        setRate(4.0f);
    else if (m_rate == 4.0f)
        setRate(8.0f);
    else
        setRate(1.0f);
}

void VideoPlayerController::shuttleReverse()
{
    if (m_rate == -1.0f)
        setRate(-2.0f);
    else if (m_rate == -2.0f)
        setRate(-4.0f);
    else if (m_rate == -4.0f)
        setRate(-8.0f);
    else
        setRate(-1.0f);
}

void VideoPlayerController::setRate(float rate)
{
    if (!m_mpv)
        return;
    if (rate <= 0.0f) {
        // Paused, or in reverse, which steps through seeks of the paused player.
        if (!Media::setPlayerProperty(m_mpv, "pause", "yes"))
            return;
    } else {
        const QByteArray speed = QByteArray::number(static_cast<double>(rate));
        if (!Media::setPlayerProperty(m_mpv, "speed", speed.constData()) || !Media::setPlayerProperty(m_mpv, "pause", "no"))
            return;
        m_frameFromSeek = false;
        stopHolding();
    }
    const bool wasPlaying = isPlaying();
    const float was = m_rate;
    // At another reverse speed, reverse play goes on from where it has got to.
    const qint64 reverseFrom = was < 0 ? reverseTarget() + 1 : 0;
    m_rate = rate;
    if (was != 0.0f && (rate == 0.0f || (was < 0) != (rate < 0))) {
        // Leaving a way of playing: the frame catches up with the picture on show.
        m_observerTick.stop();
        if (was < 0) {
            m_reverseTick.stop();
            if (m_reverseShown)
                setObservedFrame(*m_reverseShown);
            m_reverseShown.reset();
            // The player goes to the held picture on show, which stays until it is there.
            if (m_heldShown)
                seekToFrame(*m_heldShown);
        } else if (m_latestTime) {
            applyTime(*m_latestTime);
        }
    }
    if (rate < 0) {
        m_reverseAnchor = was < 0 ? reverseFrom : latestRequestedFrame();
        m_reverseClock.restart();
    }
    if (wasPlaying != isPlaying())
        emit isPlayingChanged(isPlaying());
    if (rate == 0.0f)
        holdPicturesSoon();
    advanceReverse();
}
