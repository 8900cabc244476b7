#pragma once

#include "review/rational.h"

#include <QString>

#include <optional>

// Frame numbers and times meet here: the player, the still renderer and the timeline writers
// take their rules from this one place. A frame or a time times a rate can pass 64 bits (a frame
// count read from a file times 1001), so the products are taken in 128 bits and only a result
// has to fit.
namespace FrameTime {

/// The exact start of a frame in seconds: frame × denominator ÷ numerator of the rate, reduced.
/// None when the rate is not above zero or the reduced time does not fit 64 bits.
[[nodiscard]] std::optional<Rational> frameStart(qint64 frame, const Rational &framesPerSecond);

/// The same exact start as decimal text, "N" or "N/D" in lowest terms with the sign in front,
/// for every frame (the numerator may pass 64 bits). The rate must be above zero.
[[nodiscard]] QString frameStartText(qint64 frame, const Rational &framesPerSecond);

/// The frame a time in microseconds falls in, counting a time up to 1 ms or a quarter frame
/// (whichever is shorter) before a frame's start as that frame, and rounding toward negative
/// infinity otherwise. None when the rate is not above zero or the frame does not fit 64 bits.
[[nodiscard]] std::optional<qint64> frameAt(qint64 microseconds, const Rational &framesPerSecond);

/// Whether the time in microseconds lies after the time in seconds; compared exactly.
[[nodiscard]] bool isAfter(qint64 microseconds, const Rational &seconds);

/// The latest start, in seconds, of a picture that still counts as starting at `time`: the
/// time plus the smaller of 5 ms and half a frame. None when it does not fit 64 bits.
/// The still renderer and the player both show the last picture starting at or before it.
[[nodiscard]] std::optional<Rational> latestPictureStart(const Rational &time, const Rational &framesPerSecond);

} // namespace FrameTime
