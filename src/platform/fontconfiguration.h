#pragma once

#include <thread>

namespace Platform {

/// Reads the system's font configuration on a thread of its own, from construction, while the
/// application connects to the display and builds its first window; the first text measured
/// then finds it read. On an X display the thread first reads Xlib's description of the user's
/// locale, which the display connection names its windows with: the user's locale is set and
/// Xlib made thread-safe before the thread starts. Make it before the application object, in
/// main, while no other thread runs; it waits for the thread when it goes.
class FontConfigurationLoader
{
public:
    FontConfigurationLoader();

private:
    std::jthread m_thread;
};

} // namespace Platform
