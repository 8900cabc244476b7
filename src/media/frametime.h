#pragma once

#include "review/rational.h"

#include <optional>

namespace Media {

/// The exact start of a frame in seconds: frame × denominator ÷ numerator of the rate,
/// reduced. The player seeks to it and a still shows the frame it falls in. None when the
/// rate is not above zero or the product does not fit 64 bits.
[[nodiscard]] std::optional<Rational> frameTime(qint64 frame, const Rational &framesPerSecond);

} // namespace Media
