/*
 * Converts between frame numbers and "HH:MM:SS:FF" text. Text is split into four integers, the
 * clock part is checked and reduced to whole seconds, and only then does a nominal rate turn
 * seconds and frames into a frame number. StoredTimecode stops after the second step, so one
 * parsed text can be asked for its frame at several rates. Failure travels as an empty optional
 * from step to step.
 */
#include "review/timecode.h"

#include "review/checkedmath.h"
#include "review/textrules.h"

#include <QList>
#include <QStringTokenizer>

#include <algorithm>
#include <limits>

QString timecodeString(qint64 frame, const FrameRate &rate)
{
    // Must not be zero, since it divides below. At 25, frame 90112 gives s = 3604 and f = 12,
    // written "01:00:04:12"; frame -30 gives s = -1 and f = -5, written "00:00:-1:-5".
    const qint64 n = rate.nominalRate();
    // Truncating division; the remainder takes the dividend's sign.
    const qint64 s = frame / n;
    const qint64 f = frame % n;
    const qint64 hours = s / 3600;
    const qint64 minutes = s / 60 - hours * 60;
    const qint64 seconds = s % 60;
    // As "%02lld:%02lld:%02lld:%02lld" would write it (a negative field is its sign and digits),
    // without the format parser: a long list filtered by timecode writes one per comment.
    char16_t text[4 * 21];
    char16_t *out = text;
    const auto field = [&out](qint64 value) {
        // A 64-bit magnitude has at most 19 digits; with a sign and a colon that is 21 characters,
        // the room each field has in the outer buffer.
        char digits[20];
        const bool negative = value < 0;
        // Counted as unsigned, so the most negative value has digits too.
        quint64 rest = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative)
            *out++ = u'-';
        else if (count == 1)
            *out++ = u'0';
        // The digits were produced lowest first, so they are copied out backwards.
        while (count > 0)
            *out++ = static_cast<char16_t>(digits[--count]);
    };
    field(hours);
    *out++ = u':';
    field(minutes);
    *out++ = u':';
    field(seconds);
    *out++ = u':';
    field(f);
    return QString(reinterpret_cast<const QChar *>(text), out - text);
}

std::optional<TimecodeFields> timecodeFields(QStringView text)
{
    // Readers call this once per row: the pieces are counted without building a list.
    QStringView pieces[4];
    int count = 0;
    for (QStringView piece : qTokenize(text, u':', Qt::SkipEmptyParts)) {
        // A fifth piece ends the parse before it could be written past the array.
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

bool isDropFrameTimecode(QStringView text)
{
    // The four pieces between runs of colons and semicolons, and whether the run before the
    // frames holds a semicolon.
    int count = 0;
    bool semicolonBeforeFrames = false;
    bool semicolonInRun = false;
    qsizetype begin = -1;
    // Runs one step past the end so that the last piece is closed and checked like the others.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || text[i] == u':' || text[i] == u';';
        if (!separator) {
            if (begin < 0) {
                begin = i;
                // Read before the reset below: in "01:00:04;12" three pieces are closed when "12"
                // begins, so the semicolon just passed counts. In "01;00:04:12" it was cleared
                // when "00" began.
                if (count == 3)
                    semicolonBeforeFrames = semicolonInRun;
                semicolonInRun = false;
            }
            continue;
        }
        if (begin >= 0) {
            if (++count > 4 || !TextRules::signedInteger(text.sliced(begin, i - begin)))
                return false;
            begin = -1;
        }
        if (i < text.size() && text[i] == u';')
            semicolonInRun = true;
    }
    return count == 4 && semicolonBeforeFrames;
}

std::optional<qint64> frameFromTimecode(const TimecodeFields &fields, const FrameRate &rate)
{
    return frameFromTimecode(fields, rate.nominalRate());
}

std::optional<qint64> clockSeconds(const TimecodeFields &fields)
{
    const auto [h, m, s, f] = fields;
    // The upper limit of the frames depends on the rate, so frameFromClock() checks it; that
    // function relies on negative frames being refused here.
    if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59 || f < 0)
        return std::nullopt;
    const auto hours = Checked::mul(h, 3600);
    // The added part is at most 3599, so only the hours and the final sum need checked arithmetic.
    return hours ? Checked::add(*hours, m * 60 + s) : std::nullopt;
}

std::optional<qint64> frameFromTimecode(const TimecodeFields &fields, qint64 n)
{
    const auto clock = clockSeconds(fields);
    return clock ? frameFromClock(*clock, fields.frames, n) : std::nullopt;
}

StoredTimecode StoredTimecode::of(const std::optional<TimecodeFields> &fields)
{
    StoredTimecode stored;
    const auto clock = fields ? clockSeconds(*fields) : std::nullopt;
    if (!clock)
        return stored;
    stored.m_clockSeconds = *clock;
    // A plain cast could wrap a huge frame count into a valid one; the clamped value is still
    // refused by any nominal rate that fits 31 bits.
    stored.m_frames = qint32(std::min<qint64>(fields->frames, std::numeric_limits<qint32>::max()));
    return stored;
}

StoredTimecode StoredTimecode::read(QStringView text)
{
    // Four integers with an impossible clock, such as 61 minutes, end here as no timecode and are
    // not tried as drop-frame.
    if (const auto fields = timecodeFields(text))
        return of(fields);
    StoredTimecode stored;
    if (isDropFrameTimecode(text))
        stored.m_clockSeconds = dropFrameClock;
    return stored;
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
