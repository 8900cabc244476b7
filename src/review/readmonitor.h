#pragma once

#include <functional>
#include <stop_token>

/// Thrown by a read that was asked to stop; the caller drops the read, nobody is told.
struct ReadStopped {};

/// What a long read tells its caller between units of work (rows, records, blocks of bytes):
/// how far it got, and whether it is still wanted. The default one reports nowhere and never
/// stops, so a reader called without one behaves as a plain function.
class ReadMonitor
{
public:
    ReadMonitor() = default;
    ReadMonitor(std::stop_token stop, std::function<void(double)> progress)
        : m_stop(std::move(stop)), m_progress(std::move(progress)) {}

    /// The share of the whole read done (0..1), within this monitor's part. Throws ReadStopped
    /// once the caller asked the read to stop.
    void reached(double fraction) const
    {
        if (m_stop.stop_requested())
            throw ReadStopped{};
        if (m_progress)
            m_progress(m_from + (m_to - m_from) * fraction);
    }

    /// Asks to stop when the caller asks the read to: for work the reader hands to another
    /// thread, which must not throw.
    [[nodiscard]] std::stop_token stopToken() const { return m_stop; }

    /// A monitor for one stage of a read that takes the share from..to of the whole.
    [[nodiscard]] ReadMonitor part(double from, double to) const
    {
        ReadMonitor stage = *this;
        stage.m_from = m_from + (m_to - m_from) * from;
        stage.m_to = m_from + (m_to - m_from) * to;
        return stage;
    }

private:
    std::stop_token m_stop;
    std::function<void(double)> m_progress;
    double m_from = 0;
    double m_to = 1;
};
