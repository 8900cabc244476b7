// Starts a program and watches it from outside, as a user waits on it: until a window whose
// title holds TITLE is mapped on $DISPLAY, then for SECONDS while nobody touches it, then after that
// window is closed (WM_DELETE_WINDOW, as a window manager's close button sends).
//
// Prints, one "name value" a line:
//   shown_ms              start of the program to the window mapped (the X server's map event)
//   cpu_at_shown_s        the program's user and system time by then (all its threads)
//   peak_rss_at_shown_mb  its peak resident size by then (VmHWM)
//   busy_after_shown_ms   from the window mapped until the program is idle: the first 500 ms in
//                         which it used under 5% of one core
//   peak_rss_until_idle_mb its peak resident size by then
//   rss_settled_mb        its resident size at the end of the SECONDS
//   cpu_settled_s         its CPU time by then
//   rss_after_close_mb    its resident size 3 s after the window was closed (only with --close)
// Usage: reviewopen [--close] TITLE SECONDS PROGRAM [ARGUMENTS...]
#include "xclient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using XClient::now;
using XClient::sleepMs;

// User plus system seconds of the process (all threads), from /proc.
double cpuSeconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return -1;
    char line[4096] = {};
    const size_t read = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[read] = 0;
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const char *rest = std::strrchr(line, ')');
    if (!rest)
        return -1;
    unsigned long utime = 0, stime = 0;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A "VmRSS" or "VmHWM" figure of /proc/PID/status in MiB.
double statusMB(pid_t pid, const char *key)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return -1;
    char line[256];
    double mb = -1;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, key, length) == 0 && line[length] == ':') {
            mb = std::atof(line + length + 1) / 1024.0;
            break;
        }
    }
    std::fclose(file);
    return mb;
}

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    const bool closeAfter = argc > 1 && std::strcmp(argv[1], "--close") == 0;
    if (closeAfter)
        ++first;
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: %s [--close] TITLE SECONDS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[first];
    const double seconds = std::atof(argv[first + 1]);
    char **program = argv + first + 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t child = XClient::launchQuietly(display, program);
    if (child < 0)
        return 2;

    Window shownWindow = None;
    const double shown = XClient::waitShown(display, child, title, XClient::TitleMatch::part, start, 300000, 20,
                                            &shownWindow);
    if (shown < 0) {
        std::fprintf(stderr, "no window \"%s\" was shown\n", title.c_str());
        kill(child, SIGKILL);
        return 1;
    }
    const double cpuShown = cpuSeconds(child);
    std::printf("shown_ms %.1f\ncpu_at_shown_s %.3f\npeak_rss_at_shown_mb %.1f\n", shown - start, cpuShown,
                statusMB(child, "VmHWM"));
    std::fflush(stdout);

    // Samples every 100 ms; idle once the last five samples used under 5% of a core together.
    constexpr int step = 100;
    constexpr int span = 5;
    double cpu[span + 1] = {};
    double times[span + 1] = {};
    int samples = 0;
    double idleAt = -1;
    double peakUntilIdle = -1;
    const double end = shown + seconds * 1000;
    while (now() < end) {
        const double sampleCpu = cpuSeconds(child);
        const double sampleTime = now();
        for (int i = 0; i < span; ++i) {
            cpu[i] = cpu[i + 1];
            times[i] = times[i + 1];
        }
        cpu[span] = sampleCpu;
        times[span] = sampleTime;
        ++samples;
        if (idleAt < 0 && samples > span) {
            const double used = cpu[span] - cpu[0];
            const double wall = (times[span] - times[0]) / 1000;
            if (used < 0.05 * wall) {
                idleAt = times[0] - shown;
                peakUntilIdle = statusMB(child, "VmHWM");
            }
        }
        sleepMs(step);
    }
    if (idleAt < 0)
        std::printf("busy_after_shown_ms >%.0f\n", seconds * 1000);
    else
        std::printf("busy_after_shown_ms %.0f\npeak_rss_until_idle_mb %.1f\n", idleAt < 0 ? 0 : idleAt,
                    peakUntilIdle);
    std::printf("rss_settled_mb %.1f\ncpu_settled_s %.3f\n", statusMB(child, "VmRSS"), cpuSeconds(child));
    std::fflush(stdout);

    if (closeAfter) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = shownWindow;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, shownWindow, False, NoEventMask, &close);
        XFlush(display);
        sleepMs(3000);
        std::printf("rss_after_close_mb %.1f\n", statusMB(child, "VmRSS"));
        std::fflush(stdout);
    }
    kill(child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) != child; ++i)
        sleepMs(50);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
