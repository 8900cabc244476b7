#include "media/ffmpeglibrary.h"

#include "media/sharedlibrary.h"

namespace FFmpeg {

namespace {

using Loaded = Media::LoadedFunctions<Functions>;

const Loaded &loaded()
{
    static const Loaded libraries = [] {
        Loaded result;
        // Opened by the ABI version of the headers built against; a QLibrary going out of
        // scope leaves its library open.
        QLibrary format, scale;
        if (!Media::openLibrary(format, QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR)
            || !Media::openLibrary(scale, QStringLiteral("swscale"), LIBSWSCALE_VERSION_MAJOR))
            return result;
        // A name is looked up in the library and in the ones it depends on (codecs, utilities).
        bool all = true;
#define VELLUMAR_FFMPEG_RESOLVE(name) all = Media::resolve({&format, &scale}, result.functions.name, #name) && all;
        VELLUMAR_FFMPEG_FUNCTIONS(VELLUMAR_FFMPEG_RESOLVE)
#undef VELLUMAR_FFMPEG_RESOLVE
        result.complete = all;
        return result;
    }();
    return libraries;
}

} // namespace

bool load()
{
    return loaded().complete;
}

const Functions &api()
{
    return loaded().require("FFmpeg");
}

} // namespace FFmpeg
