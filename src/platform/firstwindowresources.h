#pragma once

#include <thread>

namespace Platform {

/// Where no session bus can be found, says so in the environment (DBUS_SESSION_BUS_ADDRESS set
/// to an address no transport takes), so that the bus library fails at once instead of forking
/// the process to look for dbus-launch. Nothing changes while the address, the runtime folder's
/// bus socket or dbus-launch is there. Call first in main, before any other thread runs.
void noteMissingSessionBus();

/// Connects to the session bus on a thread of its own when its address is known, while the
/// application object is made: the first widget that names itself waits for that connection.
/// Make it on the main thread, after noteMissingSessionBus and before the application object; it
/// waits for its thread when it goes.
class SessionBusConnector
{
public:
    SessionBusConnector();

private:
    std::jthread m_thread;
};

/// Loads on threads of their own what the first window takes from the system, while the
/// application builds it: the image format plugins, and the font database with the application
/// font's fallback families. Make it after the application object, and let it go before: it
/// waits for the threads when it goes.
class FirstWindowResources
{
public:
    FirstWindowResources();

private:
    std::jthread m_imagePlugins;
    std::jthread m_fonts;
};

} // namespace Platform
