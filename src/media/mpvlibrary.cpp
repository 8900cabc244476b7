/*
 * Fills one table of libmpv functions, which `load()` checks for completeness and `api()` hands
 * out.
 */
#include "media/mpvlibrary.h"

#include "media/sharedlibrary.h"

namespace Mpv {

namespace {

using Loaded = Media::LoadedFunctions<Functions>;

const Loaded &loaded()
{
    // Runs once, and a failed attempt is kept too: later calls do not retry.
    static const Loaded library = [] {
        Loaded result;
        // A QLibrary going out of scope leaves the library open.
        QLibrary mpv;
        if (!Media::openLibrary(mpv, QStringLiteral("mpv"), MPV_CLIENT_API_VERSION >> 16))
            return result;
        bool all = true;
// Resolving comes before `&& all`, so that after one missing function the rest are still tried and
// logged.
#define VELLUMAR_MPV_RESOLVE(name) all = Media::resolve({&mpv}, result.functions.name, #name) && all;
        VELLUMAR_MPV_FUNCTIONS(VELLUMAR_MPV_RESOLVE)
#undef VELLUMAR_MPV_RESOLVE
        result.complete = all;
        return result;
    }();
    return library;
}

} // namespace

bool load()
{
    return loaded().complete;
}

const Functions &api()
{
    return loaded().require("libmpv");
}

} // namespace Mpv
