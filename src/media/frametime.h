#pragma once

#include "review/rational.h"

#include <optional>

namespace Media {

/// The exact start of a frame in seconds: frame × denominator ÷ numerator of the rate,
/// reduced. The player seeks to it and a still shows the frame it falls in. None when the
/// rate is not above zero or the product does not fit 64 bits.
[[nodiscard]] std::optional<Rational> frameTime(qint64 frame, const Rational &framesPerSecond);

/// The latest start, in seconds, of a picture that still counts as starting at `time`: the
/// time plus the smaller of 5 ms and half a frame. None when it does not fit 64 bits.
/// The still renderer and the player both show the last picture starting at or before it.
[[nodiscard]] std::optional<Rational> latestPictureStart(const Rational &time, const Rational &framesPerSecond);

} // namespace Media
