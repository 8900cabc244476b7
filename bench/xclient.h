// What the benchmarks that watch the application from outside, as an X client, share.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <ctime>
#include <string>

namespace XClient {

/// Milliseconds on the monotonic clock.
inline double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline void sleepMs(double ms)
{
    const auto seconds = static_cast<time_t>(ms / 1000);
    timespec t{seconds, static_cast<long>((ms - static_cast<double>(seconds) * 1000) * 1e6)};
    nanosleep(&t, nullptr);
}

/// The window's title, from _NET_WM_NAME (UTF-8) or else WM_NAME; empty when it has none.
inline std::string titleOf(Display *display, Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const Atom property : {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            std::string title(reinterpret_cast<const char *>(data), count);
            XFree(data);
            if (format == 8 && (type == utf8 || type == XA_STRING) && !title.empty())
                return title;
        }
    }
    return {};
}

} // namespace XClient
