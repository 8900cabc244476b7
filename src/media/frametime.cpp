#include "media/frametime.h"

#include "review/checkedmath.h"

namespace Media {

std::optional<Rational> frameTime(qint64 frame, const Rational &framesPerSecond)
{
    if (framesPerSecond.numerator() <= 0)
        return std::nullopt;
    const auto scaled = Checked::mul(frame, framesPerSecond.denominator());
    if (!scaled)
        return std::nullopt;
    return Rational::make(*scaled, framesPerSecond.numerator());
}

// Containers round or shift timestamps by a few milliseconds (Matroska keeps whole milliseconds
// and may delay the video by a few; QuickTime at timescale 600 stamps 29.97 fps frames up to
// 0.8 ms late), and mpv's exact seek takes a picture up to 5 ms off as the target's; at rates
// above 100 frames per second the margin shrinks to half a frame.
std::optional<Rational> latestPictureStart(const Rational &time, const Rational &framesPerSecond)
{
    const auto halfFrame = Checked::mul(framesPerSecond.numerator(), 2);
    if (!halfFrame)
        return std::nullopt;
    // 1/200 s or denominator/(2·numerator) s, whichever is shorter.
    const auto hundredFrames = Checked::mul(framesPerSecond.denominator(), 100);
    const bool halfFrameIsShorter = hundredFrames && framesPerSecond.numerator() > *hundredFrames;
    const Rational margin = halfFrameIsShorter ? Rational(framesPerSecond.denominator(), *halfFrame) : Rational(1, 200);
    const auto left = Checked::mul(time.numerator(), margin.denominator());
    const auto right = Checked::mul(margin.numerator(), time.denominator());
    const auto denominator = Checked::mul(time.denominator(), margin.denominator());
    if (!left || !right || !denominator)
        return std::nullopt;
    const auto numerator = Checked::add(*left, *right);
    if (!numerator)
        return std::nullopt;
    return Rational::make(*numerator, *denominator);
}

} // namespace Media
