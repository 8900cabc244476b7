#include "review/frametime.h"

#include "review/checkedmath.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace FrameTime {

namespace {

// Products of a time and a rate need more than 64 bits.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

// Rounds toward negative infinity, as frames of negative times do.
Wide floorDiv(Wide a, Wide b)
{
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QString decimal(Wide value)
{
    // Well defined for the most negative value too.
    UnsignedWide rest =
        value < 0 ? UnsignedWide(0) - static_cast<UnsignedWide>(value) : static_cast<UnsignedWide>(value);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<char16_t>(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    return value < 0 ? u'-' + digits : digits;
}

bool fits64(Wide value)
{
    return value >= std::numeric_limits<qint64>::min() && value <= std::numeric_limits<qint64>::max();
}

struct WideFraction {
    Wide numerator;
    Wide denominator;
};

// frame × d / n in lowest terms; n above zero. The rate is in lowest terms, so the frame's
// common factor with n is the whole common factor of the product.
WideFraction reducedFrameStart(qint64 frame, const Rational &framesPerSecond)
{
    const quint64 magnitude = frame < 0 ? quint64(0) - static_cast<quint64>(frame) : static_cast<quint64>(frame);
    const auto common = static_cast<qint64>(std::gcd(magnitude, static_cast<quint64>(framesPerSecond.numerator())));
    return {Wide(frame / common) * framesPerSecond.denominator(), Wide(framesPerSecond.numerator() / common)};
}

} // namespace

std::optional<Rational> frameStart(qint64 frame, const Rational &framesPerSecond)
{
    if (framesPerSecond.numerator() <= 0)
        return std::nullopt;
    // Every real frame count takes this way; 128 bits only for the rest.
    if (const auto scaled = Checked::mul(frame, framesPerSecond.denominator()))
        return Rational::make(*scaled, framesPerSecond.numerator());
    const WideFraction time = reducedFrameStart(frame, framesPerSecond);
    if (!fits64(time.numerator))
        return std::nullopt;
    return Rational::make(static_cast<qint64>(time.numerator), static_cast<qint64>(time.denominator));
}

QString frameStartText(qint64 frame, const Rational &framesPerSecond)
{
    const WideFraction time = reducedFrameStart(frame, framesPerSecond);
    if (time.denominator == 1)
        return decimal(time.numerator);
    return decimal(time.numerator) + u'/' + decimal(time.denominator);
}

std::optional<qint64> frameAt(qint64 microseconds, const Rational &framesPerSecond)
{
    if (framesPerSecond.numerator() <= 0)
        return std::nullopt;
    const Wide num = framesPerSecond.numerator();
    const Wide den = framesPerSecond.denominator();
    // A frame's start as the container stores it may sit a little before the exact start.
    const Wide quarterFrame = floorDiv(Wide(1000000) * den, 4 * num);
    const Wide tolerance = std::min<Wide>(1000, quarterFrame);
    const Wide frame = floorDiv((Wide(microseconds) + tolerance) * num, Wide(1000000) * den);
    if (!fits64(frame))
        return std::nullopt;
    return static_cast<qint64>(frame);
}

bool isAfter(qint64 microseconds, const Rational &seconds)
{
    // The denominator is positive, so both sides scale by it without turning the comparison.
    return Wide(microseconds) * seconds.denominator() > Wide(seconds.numerator()) * 1000000;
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

} // namespace FrameTime
