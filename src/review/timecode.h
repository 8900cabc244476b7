#pragma once

#include "review/checkedmath.h"
#include "review/framerate.h"

#include <QString>
#include <QStringView>

#include <optional>

/// Non-drop-frame "HH:MM:SS:FF" at the nominal rate; hours are not wrapped, and a negative
/// frame keeps its sign in each field.
[[nodiscard]] QString timecodeString(qint64 frame, const FrameRate &rate);

/// The fields of an "HH:MM:SS:FF" text as written, before a rate says whether they are a timecode.
struct TimecodeFields {
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;

    bool operator==(const TimecodeFields &) const = default;
};

/// Four colon-separated integers (empty pieces are dropped, signs allowed, no trimming); none for
/// anything else.
[[nodiscard]] std::optional<TimecodeFields> timecodeFields(QStringView text);

/// A drop-frame timecode: four integers as a timecode has, with a semicolon before the frames
/// ("01:00:04;12", or "01;00;04;12" as some tools write every separator). No rate here counts
/// drop frame, so such a time is recognised only to be told apart from one that is misspelt.
[[nodiscard]] bool isDropFrameTimecode(QStringView text);

/// The frame of non-drop-frame timecode fields: hours 0 or more, minutes and seconds 0-59, frames
/// below the nominal rate. None for anything else, including a frame beyond the 64-bit range.
[[nodiscard]] std::optional<qint64> frameFromTimecode(const TimecodeFields &fields, const FrameRate &rate);
/// The same at a rate whose nominalRate() is `nominalRate`, for many timecodes at one rate.
[[nodiscard]] std::optional<qint64> frameFromTimecode(const TimecodeFields &fields, qint64 nominalRate);

/// The whole seconds of the clock of timecode fields (hours, minutes and seconds); none when no
/// rate makes a frame of them: a negative field, minutes or seconds past 59, or a clock beyond
/// the 64-bit range.
[[nodiscard]] std::optional<qint64> clockSeconds(const TimecodeFields &fields);

/// frameFromTimecode() of fields whose clockSeconds() are `clockSeconds` and whose frames are
/// `frames`, at a rate whose nominalRate() is `nominalRate`.
[[nodiscard]] inline std::optional<qint64> frameFromClock(qint64 clockSeconds, qint64 frames, qint64 nominalRate)
{
    if (frames >= nominalRate)
        return std::nullopt;
    const auto total = Checked::mul(clockSeconds, nominalRate);
    return total ? Checked::add(*total, frames) : std::nullopt;
}

/// Timecode fields kept for many reads at different rates, in 16 bytes instead of 40: the clock's
/// whole seconds and the frame within the second, which is all that a rate changes the meaning of.
class StoredTimecode
{
public:
    /// Fields that are no timecode at any rate (a negative field, minutes or seconds past 59, or
    /// seconds beyond the 64-bit range) are kept as none.
    static StoredTimecode of(const std::optional<TimecodeFields> &fields);
    /// The timecode of a text: its fields, or a drop-frame timecode, which no rate makes a frame of.
    static StoredTimecode read(QStringView text);

    /// Whether this was read from a drop-frame timecode.
    [[nodiscard]] bool isDropFrame() const { return m_clockSeconds == dropFrameClock; }

    /// Exactly frameFromTimecode() of the fields this was made from, for any nominal rate that
    /// fits 31 bits.
    [[nodiscard]] std::optional<qint64> frame(qint64 nominalRate) const
    {
        if (m_clockSeconds < 0)
            return std::nullopt;
        return frameFromClock(m_clockSeconds, m_frames, nominalRate);
    }

    bool operator==(const StoredTimecode &) const = default;

private:
    static constexpr qint64 noClock = -1;
    static constexpr qint64 dropFrameClock = -2;

    // Below zero: no timecode (noClock or dropFrameClock).
    qint64 m_clockSeconds = noClock;
    // Frames from 2^31 on are past every rate, and are kept as the largest that fits.
    qint32 m_frames = 0;
};

/// The frame of a non-drop-frame timecode text: timecodeFields(), then the fields at the rate.
[[nodiscard]] std::optional<qint64> frameFromTimecode(QStringView text, const FrameRate &rate);

/// Seconds to frames: seconds x rate, rounded half away from zero; none when not finite or
/// beyond the 64-bit range.
[[nodiscard]] std::optional<qint64> framesFromSeconds(double seconds, const FrameRate &rate);
