// Turning the application's event loop until something has happened, for the benchmarks that
// drive the whole application in their own process.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace Bench {

/// Turns the event loop until the condition holds or the time is up; the condition is looked at
/// every checkEveryMs. Whether it holds at the end.
inline bool turnUntil(int milliseconds, const std::function<bool()> &until, int checkEveryMs = 1)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (until())
            loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(checkEveryMs);
    timeout.start(milliseconds);
    if (!until())
        loop.exec();
    return until();
}

} // namespace Bench
