// What the benchmarks that watch the application from outside, as an X client, share.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/select.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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

/// Starts the program with its output silenced (only the benchmark's figures go to the output);
/// the child lets go of this client's connection. -1 when it cannot start.
inline pid_t launchQuietly(Display *display, char **program)
{
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execvp(program[0], program);
        _exit(127);
    }
    return child;
}

enum class TitleMatch { whole, part };

/// Waits on the X server's events (the root's substructure must be selected) for a viewable
/// window of the title: looked at when it is mapped, and again when its properties change. The
/// clock time it was shown, or -1 when the program ended or the time ran out first.
inline double waitShown(Display *display, pid_t child, const std::string &title, TitleMatch match, double start,
                        double timeoutMs, long pollMs, Window *shownWindow = nullptr)
{
    for (;;) {
        if (XPending(display) == 0) {
            if (waitpid(child, nullptr, WNOHANG) == child || now() - start > timeoutMs)
                return -1;
            fd_set connection;
            FD_ZERO(&connection);
            FD_SET(ConnectionNumber(display), &connection);
            timeval wait{0, pollMs * 1000};
            select(ConnectionNumber(display) + 1, &connection, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        Window window = None;
        if (event.type == CreateNotify) {
            XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
        } else if (event.type == MapNotify) {
            window = event.xmap.window;
        } else if (event.type == PropertyNotify) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xproperty.window, &attributes) &&
                attributes.map_state == IsViewable)
                window = event.xproperty.window;
        }
        if (window == None)
            continue;
        const std::string shown = titleOf(display, window);
        if (match == TitleMatch::whole ? shown == title : shown.find(title) != std::string::npos) {
            if (shownWindow)
                *shownWindow = window;
            return now();
        }
    }
}

} // namespace XClient
