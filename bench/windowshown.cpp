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
    const pid_t child = XClient::launchQuietly(display, argv + 2);
    if (child < 0)
        return 2;

    const double shown = XClient::waitShown(display, child, title, XClient::TitleMatch::whole, start, 60000, 100);
    if (shown < 0) {
        std::fprintf(stderr, "no window \"%s\" was shown\n", title.c_str());
        kill(child, SIGKILL);
        return 1;
    }
    std::printf("%.2f\n", shown - start);
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
