#include "platform/fontconfiguration.h"

#include <fontconfig/fontconfig.h>

namespace Platform {

// Reading the configuration (some sixty files of rules, then the caches of every font folder)
// was the longest single step before the Welcome window showed. Fontconfig reads it once per
// process, whichever thread asks first; Qt's font database asks again and takes the one read
// here, or, should it ask sooner, reads its own and this one is dropped.
FontConfigurationLoader::FontConfigurationLoader() : m_thread([] { FcInit(); }) {}

} // namespace Platform
