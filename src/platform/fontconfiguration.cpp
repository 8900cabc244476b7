#include "platform/fontconfiguration.h"

#include <QtGlobal>

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <clocale>

namespace Platform {

// Reading the configuration (some sixty files of rules, then the caches of every font folder)
// was the longest single step before the Welcome window showed. Fontconfig reads it once per
// process, whichever thread asks first; Qt's font database asks again and takes the one read
// here, or, should it ask sooner, reads its own and this one is dropped.
// Before it, on an X display, Xlib's description of the user's locale (its locale database,
// aliases and converters, read from files): the X platform reads it while the application
// object connects, to name its first window, and it is the same for every window after. Xlib
// keeps one per locale name, so the user's locale is set here as Qt would set it a moment
// later, and Xlib is made thread-safe (as Qt makes it) before a second thread calls it.
FontConfigurationLoader::FontConfigurationLoader()
{
    const bool onX = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (onX) {
        std::setlocale(LC_ALL, "");
        XInitThreads();
    }
    m_thread = std::jthread([onX] {
        if (onX)
            (void)XSupportsLocale();
        FcInit();
    });
}

} // namespace Platform
