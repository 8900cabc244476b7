/*
 * Holds frame rates as an exact fraction with a display label, and derives from them a whole frame
 * count per second and a Final Cut Pro code. One table feeds both the list of standard rates and
 * the code lookup, so a measured speed that snaps to a list entry also has a code. Both ways of
 * building from a given fraction refuse zero and negative rates.
 */
#include "review/framerate.h"

#include "review/checkedmath.h"

#include <QHashFunctions>

#include <charconv>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace {

struct StandardRate {
    qint64 numerator;
    qint64 denominator;
    const char16_t *label;
    const char16_t *fcpxmlCode;
};

constexpr StandardRate standardRates[] = {
    {24000, 1001, u"23.976", u"2398"},
    {24, 1, u"24", u"24"},
    {25, 1, u"25", u"25"},
    {30000, 1001, u"29.97", u"2997"},
    {30, 1, u"30", u"30"},
    {50, 1, u"50", u"50"},
    {60000, 1001, u"59.94", u"5994"},
    {60, 1, u"60", u"60"},
};

} // namespace

FrameRate::FrameRate()
    : m_label(QStringLiteral("24"))
{
}

FrameRate::FrameRate(Rational framesPerSecond, QString label)
    : m_framesPerSecond(framesPerSecond), m_label(std::move(label))
{
    if (framesPerSecond.numerator() <= 0)
        throw std::invalid_argument("FrameRate: the rate must be above zero");
}

std::optional<FrameRate> FrameRate::make(Rational framesPerSecond, QString label)
{
    // Tested before construction, so a bad value gives none instead of the constructor's
    // exception.
    if (framesPerSecond.numerator() <= 0)
        return std::nullopt;
    return FrameRate(framesPerSecond, std::move(label));
}

const QList<FrameRate> &FrameRate::all()
{
    // Built once, on the first call; the reference handed out stays valid afterwards.
    static const QList<FrameRate> rates = [] {
        QList<FrameRate> list;
        for (const auto &r : standardRates)
            list.append(FrameRate(Rational(r.numerator, r.denominator), QString::fromUtf16(r.label)));
        return list;
    }();
    return rates;
}

FrameRate FrameRate::defaultRate()
{
    return FrameRate();
}

FrameRate FrameRate::fromDetectedFPS(double detectedFPS)
{
    if (!std::isfinite(detectedFPS) || detectedFPS <= 0)
        return defaultRate();
    // List order decides where the windows of 23.976/24 and 29.97/30 overlap.
    for (const FrameRate &rate : all()) {
        // The first match wins, not the nearest: 23.99 becomes 23.976 although 24 is closer.
        if (std::fabs(rate.toDouble() - detectedFPS) < 0.02)
            return rate;
    }
    const auto thousandths = Checked::roundToInt64(detectedFPS * 1000.0);
    // A tiny speed such as 0.0004 rounds to 0 thousandths, which the constructor would refuse.
    if (!thousandths || *thousandths <= 0)
        return defaultRate();
    // The label can be coarser than the rate: 1234567 keeps its exact rate but reads
    // "1.23457e+06".
    const double value = static_cast<double>(*thousandths) / 1000.0;
    // The C library's "%g", without its locale: six significant digits, ties to even.
    char label[32];
    const auto written = std::to_chars(std::begin(label), std::end(label), value, std::chars_format::general, 6);
    return FrameRate(Rational(*thousandths, 1000), QString::fromLatin1(label, written.ptr - label));
}

qint64 FrameRate::nominalRate() const
{
    // 24000/1001 is about 23.976 and gives 24.
    const double ceiled = std::ceil(toDouble());
    // A rate is at most 2^63 frames per second, so the ceiling always fits.
    const qint64 n = Checked::toInt64(ceiled).value_or(std::numeric_limits<qint64>::max());
    return n < 1 ? 1 : n;
}

std::optional<QString> FrameRate::fcpxmlRateCode() const
{
    for (const auto &r : standardRates) {
        // The label must match too: 24/1 labelled "film" has no code.
        if (m_framesPerSecond.numerator() == r.numerator && m_framesPerSecond.denominator() == r.denominator
            && m_label == QStringView(r.label))
            return QString::fromUtf16(r.fcpxmlCode);
    }
    return std::nullopt;
}

size_t qHash(const FrameRate &rate, size_t seed) noexcept
{
    // Covers both fields that equality compares, so equal rates hash alike.
    return qHashMulti(seed, rate.framesPerSecond(), rate.label());
}
