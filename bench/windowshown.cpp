// Starts a program and prints the milliseconds until a window of the given title is mapped on
// $DISPLAY, then ends the program. It waits on the X server's map events instead of polling, so
// the time is the program's own, not a polling interval's.
// Usage: coldstart_windowshown TITLE PROGRAM [ARGUMENTS...]
#include "xclient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using XClient::now;
using XClient::titleOf;

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // A window can be gone by the time it is looked at (a helper window made and destroyed at
    // once): Xlib's default handler would end this program on the error that brings.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        // Only the time goes to the output.
        close(ConnectionNumber(display));
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0)
        return 2;

    // A window is looked at when it is mapped, and again when its name changes afterwards.
    double shown = -1;
    while (shown < 0) {
        if (XPending(display) == 0) {
            if (waitpid(child, nullptr, WNOHANG) == child || now() - start > 60000) {
                std::fprintf(stderr, "no window \"%s\" was shown\n", title.c_str());
                kill(child, SIGKILL);
                return 1;
            }
            fd_set connection;
            FD_ZERO(&connection);
            FD_SET(ConnectionNumber(display), &connection);
            timeval wait{0, 100000};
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
        if (window != None && titleOf(display, window) == title)
            shown = now();
    }
    std::printf("%.2f\n", shown - start);
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
