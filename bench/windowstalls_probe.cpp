// Measures from outside a program how long its GUI thread leaves its windows unanswered: every
// 10 ms it sends the window manager's ping (_NET_WM_PING) to a mapped top-level window of the
// process, which the toolkit answers from the GUI thread's event loop, and notes when the answer
// comes back. Ends on SIGTERM or SIGINT and then writes one line per ping, "SENT_MS WAIT_MS",
// on CLOCK_MONOTONIC: the wait is until its answer, or until the first answer to a later ping
// when its own never came (its window went away meanwhile). Before the program has a mapped
// window nothing is sent.
// Usage: windowstalls_probe PID OUTPUT
#include "xclient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sys/select.h>
#include <vector>

namespace {

using XClient::now;

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

long pidOf(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data) {
        if (format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

// A mapped top-level window of the process; None while it has none.
Window windowOf(Display *display, long pid, Atom pidAtom)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    for (unsigned int i = count; i-- > 0 && found == None;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
            && pidOf(display, children[i], pidAtom) == pid)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    // A window may go between the look-up and the ping.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PID OUTPUT\n", argv[0]);
        return 2;
    }
    const long pid = std::atol(argv[1]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Window rootWindow = DefaultRootWindow(display);
    // The answer goes to the root window, to those that listen to its structure.
    XSelectInput(display, rootWindow, StructureNotifyMask | SubstructureNotifyMask);

    std::vector<double> sent;
    std::map<long, double> answered;
    Window target = None;
    double nextPing = now();
    double nextLookUp = 0;
    const int fd = ConnectionNumber(display);
    while (!stopRequested) {
        const double t = now();
        if (t >= nextLookUp) {
            target = windowOf(display, pid, pidAtom);
            nextLookUp = t + 50;
        }
        if (t >= nextPing) {
            if (target != None) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = target;
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(ping);
                // The sequence number stands in for the timestamp; the answer carries it back.
                event.xclient.data.l[1] = static_cast<long>(sent.size()) + 1;
                event.xclient.data.l[2] = static_cast<long>(target);
                XSendEvent(display, target, False, NoEventMask, &event);
                XFlush(display);
                sent.push_back(t);
            }
            nextPing += 10;
            if (nextPing < t)
                nextPing = t + 10;
        }
        while (XPending(display)) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols
                && static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.window == rootWindow)
                answered.emplace(event.xclient.data.l[1], now());
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const double wait = std::max(0.0, std::min(nextPing, nextLookUp) - now());
        timeval timeout{static_cast<time_t>(wait / 1000), static_cast<suseconds_t>(static_cast<long>(wait * 1000) % 1000000)};
        select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
    std::FILE *out = std::fopen(argv[2], "w");
    if (!out)
        return 1;
    // From the last ping backwards: an unanswered ping waited until a later one was answered.
    double laterAnswer = -1;
    std::vector<double> waits(sent.size(), -1);
    for (std::size_t i = sent.size(); i-- > 0;) {
        const auto found = answered.find(static_cast<long>(i) + 1);
        if (found != answered.end())
            laterAnswer = laterAnswer < 0 ? found->second : std::min(laterAnswer, found->second);
        if (laterAnswer >= 0)
            waits[i] = laterAnswer - sent[i];
    }
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (waits[i] >= 0)
            std::fprintf(out, "%.3f %.3f\n", sent[i], waits[i]);
    }
    std::fclose(out);
    XCloseDisplay(display);
    return 0;
}
