#include "platform/firstwindowresources.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool isSocket(const QByteArray &path)
{
    struct stat status{};
    return ::stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

/// Where the bus library looks for dbus-launch: its own folder, then the search path.
bool launcherInstalled()
{
    QByteArrayList folders{"/usr/bin"};
    folders += qgetenv("PATH").split(':');
    return std::any_of(folders.cbegin(), folders.cend(), [](const QByteArray &folder) {
        return !folder.isEmpty() && ::access(QByteArray(folder + "/dbus-launch").constData(), X_OK) == 0;
    });
}

} // namespace

// Without an address and without the runtime folder's socket, the bus library forks the
// process to run dbus-launch, which starts a bus for the display. Without dbus-launch that fork
// finds nothing, and the first widget that names itself waited for it (the accessibility bridge
// asks for the session bus): milliseconds of a large process's fork before the first window.
// The address is set before any thread runs, as the environment may not change under a reader.
void noteMissingSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if ((!runtime.isEmpty() && isSocket(runtime + "/bus")) || launcherInstalled())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// The first widget that names itself (a window's title is enough) brings up the desktop's
// accessibility bridge, which waits for the session bus. Made on a thread after the application
// object, the connection was still being made when the Welcome window began: it needs no
// application object, so it starts before that object, which takes longer than the connection.
// Qt takes the first thread that asks for its thread data as the application's main thread, so
// this one asks before the thread can. Without a bus address the bus library forks a helper to
// look for one: that is left to the bridge, since a fork made while the other loads hold their
// locks can leave the helper stuck on a lock nobody will release (a sanitizer's allocator is one
// such).
SessionBusConnector::SessionBusConnector()
{
    (void)QThread::currentThread();
    m_thread = std::jthread([] {
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            (void)QDBusConnection::sessionBus();
    });
}

// Each is made once per process, under Qt's own locks, by whichever thread asks first; the
// window's thread finds it made, or waits for the rest.
// The image format plugins are loaded whenever an image is read without its format given (the
// menu bar reads the style's images that way, as it is made): a reader asks each plugin whether
// it reads the image. The font database lists every installed font before the first text is
// measured, and then the fallback families of the application font (a font match over every
// installed font), which Qt keeps for the whole process: the menu bar's first measure, which
// the window's height waits for, then makes only its own font engine. The two go side by side:
// behind the plugins, the fonts were often still loading when the window measured its menu bar.
FirstWindowResources::FirstWindowResources()
    : m_imagePlugins([] {
          QBuffer nothing;
          nothing.open(QIODevice::ReadOnly);
          (void)QImageReader(&nothing, "png").canRead();
      }),
      m_fonts([] {
          (void)QFontDatabase::families();
          (void)QFontMetricsF(QGuiApplication::font()).leading();
      })
{
}

} // namespace Platform
