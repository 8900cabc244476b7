#pragma once

#include "review/rational.h"

#include <QList>
#include <QString>

#include <optional>

/// The exact rate at which frames are counted, with the label shown for it.
/// A rate is always above zero; two rates of one speed with different labels differ.
class FrameRate
{
public:
    /// The default rate, 24/1 labelled "24".
    FrameRate();
    /// Throws std::invalid_argument when the rate is not above zero (a programming error).
    FrameRate(Rational framesPerSecond, QString label);
    /// The same rule for values read from outside: none for a rate that is not above zero.
    [[nodiscard]] static std::optional<FrameRate> make(Rational framesPerSecond, QString label);

    /// The eight standard rates, in menu order.
    [[nodiscard]] static const QList<FrameRate> &all();
    [[nodiscard]] static FrameRate defaultRate();
    /// Snaps a measured speed to the first standard rate within 0.02, else keeps it to the
    /// thousandth. Zero, negative, not finite or too large a value gives the default rate.
    [[nodiscard]] static FrameRate fromDetectedFPS(double detectedFPS);

    [[nodiscard]] const Rational &framesPerSecond() const { return m_framesPerSecond; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] double toDouble() const { return m_framesPerSecond.toDouble(); }
    /// ceil(numerator / denominator), at least 1: the frames in one timecode second.
    [[nodiscard]] qint64 nominalRate() const;
    /// The Final Cut Pro rate code of a standard rate ("2398", "24", …), none otherwise.
    [[nodiscard]] std::optional<QString> fcpxmlRateCode() const;

    bool operator==(const FrameRate &) const = default;

private:
    Rational m_framesPerSecond{24, 1};
    QString m_label;
};

size_t qHash(const FrameRate &rate, size_t seed = 0) noexcept;
