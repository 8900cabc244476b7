#include "review/timecode.h"

#include "review/checkedmath.h"
#include "review/textrules.h"

#include <QList>
#include <QStringTokenizer>

QString timecodeString(qint64 frame, const FrameRate &rate)
{
    const qint64 n = rate.nominalRate();
    // Truncating division; the remainder takes the dividend's sign.
    const qint64 s = frame / n;
    const qint64 f = frame % n;
    const qint64 hours = s / 3600;
    const qint64 minutes = s / 60 - hours * 60;
    const qint64 seconds = s % 60;
    return QString::asprintf("%02lld:%02lld:%02lld:%02lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(seconds),
                             static_cast<long long>(f));
}

std::optional<TimecodeFields> timecodeFields(QStringView text)
{
    // Readers call this once per row: the pieces are counted without building a list.
    QStringView pieces[4];
    int count = 0;
    for (QStringView piece : qTokenize(text, u':', Qt::SkipEmptyParts)) {
        if (count == 4)
            return std::nullopt;
        pieces[count++] = piece;
    }
    if (count != 4)
        return std::nullopt;
    qint64 fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto value = TextRules::signedInteger(pieces[i]);
        if (!value)
            return std::nullopt;
        fields[i] = *value;
    }
    return TimecodeFields{fields[0], fields[1], fields[2], fields[3]};
}

std::optional<qint64> frameFromTimecode(const TimecodeFields &fields, const FrameRate &rate)
{
    const qint64 n = rate.nominalRate();
    const auto [h, m, s, f] = fields;
    if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59 || f < 0 || f >= n)
        return std::nullopt;
    auto total = Checked::mul(h, 3600);
    if (total)
        total = Checked::add(*total, m * 60 + s);
    if (total)
        total = Checked::mul(*total, n);
    if (total)
        total = Checked::add(*total, f);
    return total;
}

std::optional<qint64> frameFromTimecode(QStringView text, const FrameRate &rate)
{
    const auto fields = timecodeFields(text);
    if (!fields)
        return std::nullopt;
    return frameFromTimecode(*fields, rate);
}

std::optional<qint64> framesFromSeconds(double seconds, const FrameRate &rate)
{
    return Checked::roundToInt64(rate.toDouble() * seconds);
}
