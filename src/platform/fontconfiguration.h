#pragma once

#include <thread>

namespace Platform {

/// Reads the system's font configuration on a thread of its own, from construction, while the
/// application connects to the display and builds its first window; the first text measured
/// then finds it read. Waits for the thread when it goes.
class FontConfigurationLoader
{
public:
    FontConfigurationLoader();

private:
    std::jthread m_thread;
};

} // namespace Platform
