#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

/// An exact fraction, always in lowest terms with a positive denominator (zero is 0/1).
class Rational
{
public:
    /// Normalizes n/d. Throws std::invalid_argument for a zero denominator or a value whose
    /// normalized form does not fit 64 bits: both are programming errors, never outside input.
    Rational(qint64 numerator, qint64 denominator);

    /// The same rule for numbers read from outside: none where the constructor would throw.
    [[nodiscard]] static std::optional<Rational> make(qint64 numerator, qint64 denominator);

    [[nodiscard]] qint64 numerator() const { return m_numerator; }
    [[nodiscard]] qint64 denominator() const { return m_denominator; }
    [[nodiscard]] double toDouble() const
    {
        return static_cast<double>(m_numerator) / static_cast<double>(m_denominator);
    }

    /// "0s", "3s" or "1001/24000s": the time text of Final Cut Pro XML.
    [[nodiscard]] QString fcpxmlString() const;

    bool operator==(const Rational &) const = default;

private:
    struct Normalized {};
    Rational(qint64 numerator, qint64 denominator, Normalized)
        : m_numerator(numerator), m_denominator(denominator) {}

    qint64 m_numerator = 0;
    qint64 m_denominator = 1;
};

size_t qHash(const Rational &value, size_t seed = 0) noexcept;
