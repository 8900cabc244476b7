// Types keys into a running program's window from outside it, as the X server delivers a user's
// keys, and prints how long each took until the window answered.
//
// The window of the given title is found on $DISPLAY, the point X,Y (root coordinates) is
// clicked to put the text cursor in a field, and each key of KEYS is sent through XTest. A key's
// time runs from sending it until the later of
//   - the window's reply to a _NET_WM_PING sent right after the key: the program's GUI thread
//     handles its X events in order, so the reply leaves only once the key has been handled, and
//   - the last repaint of the window (an XDamage report) seen before the window is quiet again:
//     pings are sent until one turn of the event loop passes with no repaint.
// So the time holds the key's handling, whatever it set off in the same or later turns, and
// the repaint that shows it. Keys are sent PAUSE_MS apart, as a fast typist's are.
//
// Usage: keystrokes TITLE X Y PAUSE_MS KEYS...   (KEYS are keysym names: 1 2 BackSpace ...)
// A key written @NAME (e.g. @Escape, to dismiss a question the window opened with) is sent
// untimed before the click, a second after the window answers.
// Prints "key-ms" with each time, then "median-ms" and "longest-ms".
#include "xclient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>

namespace {

using XClient::now;
using XClient::sleepMs;
using XClient::titleOf;

// A mapped top-level window whose title holds the given text (no window manager: the top-levels
// are the root's children).
Window findWindow(Display *display, const std::string &title)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            titleOf(display, children[i]).find(title) != std::string::npos)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

struct Watch
{
    Display *display;
    Window window;
    Atom protocols;
    Atom ping;
    int damageEvent;
    unsigned long serial = 1;
};

// Waits for the reply to one ping; returns the time of the last repaint seen meanwhile, or 0.
// Gives up (returns -1) after two seconds without the reply.
double pingRound(Watch &watch, double *replyAt)
{
    const unsigned long id = ++watch.serial;
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = watch.window;
    ping.xclient.message_type = watch.protocols;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = long(watch.ping);
    ping.xclient.data.l[1] = long(id);
    ping.xclient.data.l[2] = long(watch.window);
    XSendEvent(watch.display, watch.window, False, NoEventMask, &ping);
    XFlush(watch.display);
    double lastDamage = 0;
    const double giveUp = now() + 2000;
    for (;;) {
        while (XPending(watch.display)) {
            XEvent event{};
            XNextEvent(watch.display, &event);
            if (event.type == watch.damageEvent + XDamageNotify) {
                lastDamage = now();
            } else if (event.type == ClientMessage && event.xclient.message_type == watch.protocols &&
                       Atom(event.xclient.data.l[0]) == watch.ping && (unsigned long)event.xclient.data.l[1] == id) {
                *replyAt = now();
                return lastDamage;
            }
        }
        const double left = giveUp - now();
        if (left <= 0)
            return -1;
        pollfd fd{ConnectionNumber(watch.display), POLLIN, 0};
        poll(&fd, 1, int(left) + 1);
    }
}

// Pings until a turn passes without a repaint; the time of the window's answer as above.
double answerTime(Watch &watch)
{
    double reply = 0;
    double damage = pingRound(watch, &reply);
    if (damage < 0)
        return -1;
    double answered = std::max(reply, damage);
    for (int round = 0; round < 50; ++round) {
        double again = 0;
        const double later = pingRound(watch, &again);
        if (later < 0)
            return -1;
        if (later == 0)
            break;
        answered = later;
    }
    return answered;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s TITLE X Y PAUSE_MS KEYS...\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // A window can be gone by the time it is looked at: Xlib's default handler would end this
    // program on the error that brings.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    int damageEvent = 0, damageError = 0;
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor) ||
        !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server lacks XTest or DAMAGE\n");
        return 1;
    }
    Window window = 0;
    for (int tries = 0; tries < 600 && !window; ++tries) {
        window = findWindow(display, argv[1]);
        if (!window)
            sleepMs(100);
    }
    if (!window) {
        std::fprintf(stderr, "no window titled \"%s\"\n", argv[1]);
        return 1;
    }
    // The ping's reply goes to the root window.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    Watch watch{display, window, XInternAtom(display, "WM_PROTOCOLS", False),
                XInternAtom(display, "_NET_WM_PING", False), damageEvent};

    int firstTimed = 5;
    for (; firstTimed < argc && argv[firstTimed][0] == '@'; ++firstTimed) {
        answerTime(watch);
        sleepMs(1000);
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[firstTimed] + 1));
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        answerTime(watch);
    }

    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const double pause = std::atof(argv[4]);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    if (answerTime(watch) < 0) {
        std::fprintf(stderr, "the window does not answer pings\n");
        return 1;
    }
    sleepMs(300);
    answerTime(watch);

    std::vector<double> times;
    for (int i = firstTimed; i < argc; ++i) {
        const KeySym symbol = XStringToKeysym(argv[i]);
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (!code) {
            std::fprintf(stderr, "no key for \"%s\"\n", argv[i]);
            return 1;
        }
        const double sent = now();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        const double answered = answerTime(watch);
        if (answered < 0) {
            std::fprintf(stderr, "no answer to key %d\n", i - firstTimed + 1);
            return 1;
        }
        times.push_back(answered - sent);
        sleepMs(pause);
    }
    std::printf("key-ms");
    for (const double t : times)
        std::printf(" %.1f", t);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    std::printf("\nmedian-ms %.1f\nlongest-ms %.1f\n", median, sorted.back());
    XCloseDisplay(display);
    return 0;
}
