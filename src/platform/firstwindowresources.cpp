#include "platform/firstwindowresources.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>

namespace Platform {

// Both are read once per process, under Qt's own locks, by whichever thread asks first; the
// window's thread finds them read, or waits for the rest. The font database lists every
// installed font before the first text is measured. The image format plugins are loaded
// whenever an image is read without its format given (the style reads the menu bar's images
// that way): a reader asks each plugin in turn whether it reads the image.
FirstWindowResources::FirstWindowResources()
    : m_thread([] {
          (void)QFontDatabase::families();
          QBuffer nothing;
          nothing.open(QIODevice::ReadOnly);
          (void)QImageReader(&nothing, "png").canRead();
      })
{
}

FirstWindowResources::~FirstWindowResources()
{
    m_thread.join();
}

} // namespace Platform
