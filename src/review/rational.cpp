/*
 * Reduces fractions in unsigned 64-bit arithmetic, where the magnitude of every qint64 fits, and
 * puts the sign on the numerator last. The public constructor goes through make(), so both accept
 * the same values. Text and hash read the reduced fields, so equal fractions agree in both.
 */
#include "review/rational.h"

#include <QHashFunctions>

#include <limits>
#include <stdexcept>

namespace {

quint64 magnitude(qint64 v)
{
    // Well defined for the most negative value too.
    return v < 0 ? quint64(0) - static_cast<quint64>(v) : static_cast<quint64>(v);
}

quint64 gcd(quint64 a, quint64 b)
{
    while (b != 0) {
        const quint64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

std::optional<Rational> Rational::make(qint64 numerator, qint64 denominator)
{
    if (denominator == 0)
        return std::nullopt;
    // Zero is never negative: 0/-5 becomes 0/1.
    const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
    const quint64 n = magnitude(numerator);
    const quint64 d = magnitude(denominator);
    const quint64 g = gcd(n, d); // gcd(0, d) = d
    const quint64 rn = n / g;
    const quint64 rd = d / g;
    constexpr quint64 maxPositive = static_cast<quint64>(std::numeric_limits<qint64>::max());
    // Tested after reducing: 1 over the most negative value is refused, but 2 over it passes as
    // -1/2^62.
    if (rd > maxPositive)
        return std::nullopt;
    if (negative) {
        if (rn > maxPositive + 1)
            return std::nullopt;
        // The negative range reaches one further, to magnitude 2^63. That value is returned
        // directly, because negating it as a qint64 would overflow.
        const qint64 value = rn == maxPositive + 1 ? std::numeric_limits<qint64>::min()
                                                   : -static_cast<qint64>(rn);
        return Rational(value, static_cast<qint64>(rd), Normalized{});
    }
    if (rn > maxPositive)
        return std::nullopt;
    return Rational(static_cast<qint64>(rn), static_cast<qint64>(rd), Normalized{});
}

Rational::Rational(qint64 numerator, qint64 denominator)
{
    const auto value = make(numerator, denominator);
    if (!value)
        throw std::invalid_argument("Rational: zero denominator or value out of range");
    *this = *value;
}

QString Rational::fcpxmlString() const
{
    if (m_numerator == 0)
        return QStringLiteral("0s");
    if (m_denominator == 1)
        return QString::number(m_numerator) + u's';
    return QString::number(m_numerator) + u'/' + QString::number(m_denominator) + u's';
}

size_t qHash(const Rational &value, size_t seed) noexcept
{
    return qHashMulti(seed, value.numerator(), value.denominator());
}
