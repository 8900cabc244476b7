#include "platform/firstwindowresources.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QImageReader>

namespace Platform {

// Each is made once per process, under Qt's own locks, by whichever thread asks first; the
// window's thread finds it made, or waits for the rest. The first widget that names itself (a
// label's text is enough) brings up the desktop's accessibility bridge, which waits for the
// session bus. Without a bus address the bus library forks a helper to look for one: that is
// left to the bridge, since a fork made while the other loads below hold their locks can leave
// the helper stuck on a lock nobody will release (a sanitizer's allocator is one such).
// The font database lists every installed font before the first text is measured. The image
// format plugins are loaded whenever an image is read without its format given (the style
// reads the menu bar's images that way): a reader asks each plugin whether it reads the image.
FirstWindowResources::FirstWindowResources()
    : m_sessionBus([] {
          if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
              (void)QDBusConnection::sessionBus();
      }),
      m_resources([] {
          (void)QFontDatabase::families();
          QBuffer nothing;
          nothing.open(QIODevice::ReadOnly);
          (void)QImageReader(&nothing, "png").canRead();
      })
{
}

} // namespace Platform
