#pragma once

#include <thread>

namespace Platform {

/// Loads on a thread of its own what the first window takes from the system, while the
/// application builds it: the font database and the image format plugins. Make it after the
/// application object, and let it go before: it waits for the thread when it goes.
class FirstWindowResources
{
public:
    FirstWindowResources();
    ~FirstWindowResources();
    FirstWindowResources(const FirstWindowResources &) = delete;
    FirstWindowResources &operator=(const FirstWindowResources &) = delete;

private:
    std::thread m_thread;
};

} // namespace Platform
