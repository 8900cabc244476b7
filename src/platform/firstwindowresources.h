#pragma once

#include <thread>

namespace Platform {

/// Loads on threads of their own what the first window takes from the system, while the
/// application builds it: the font database, the image format plugins and, when its address is
/// known, the connection to the session bus. Make it after the application object, and let it
/// go before: it waits for the threads when it goes.
class FirstWindowResources
{
public:
    FirstWindowResources();

private:
    std::jthread m_sessionBus;
    std::jthread m_resources;
};

} // namespace Platform
