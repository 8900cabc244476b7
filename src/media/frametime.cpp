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

} // namespace Media
