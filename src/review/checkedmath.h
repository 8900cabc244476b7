#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>

// Frame arithmetic runs on numbers read from outside files, so every sum, product and
// double-to-integer conversion is checked: an overflow gives none instead of a wrong frame.
namespace Checked {

[[nodiscard]] inline std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

[[nodiscard]] inline std::optional<qint64> sub(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

[[nodiscard]] inline std::optional<qint64> mul(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

/// The double as a 64-bit integer when it is finite and in range (the value is truncated).
[[nodiscard]] inline std::optional<qint64> toInt64(double v)
{
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(v) || v >= limit || v < -limit)
        return std::nullopt;
    return static_cast<qint64>(v);
}

/// Rounds half away from zero (2.5 -> 3, -2.5 -> -3); none when the result does not fit.
[[nodiscard]] inline std::optional<qint64> roundToInt64(double v)
{
    return toInt64(std::round(v));
}

} // namespace Checked
