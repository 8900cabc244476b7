/*
 * Loads a library by name and version into the caller's QLibrary, logging the loader's own reason
 * when that fails.
 */
#include "media/sharedlibrary.h"

Q_LOGGING_CATEGORY(lcLibraries, "vellumar.libraries")

namespace Media {

bool openLibrary(QLibrary &library, const QString &name, int version)
{
    library.setFileNameAndVersion(name, version);
    if (library.load())
        return true;
    qCWarning(lcLibraries) << "cannot open" << name << version << ":" << library.errorString();
    return false;
}

} // namespace Media
