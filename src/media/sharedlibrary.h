#pragma once

// Opening a library at first use instead of linking it. Internal to the media layer.

#include <QLibrary>
#include <QLoggingCategory>

#include <initializer_list>

Q_DECLARE_LOGGING_CATEGORY(lcLibraries)

namespace Media {

/// Opens the library by name and ABI version (lib<name>.so.<version>) and kept open for the
/// rest of the run; false, logged, when it cannot be opened.
bool openLibrary(QLibrary &library, const QString &name, int version);

/// Points `pointer` at the function of that name in the first of the libraries (or their
/// dependencies) that has it; false, logged, when none has it.
template<typename Pointer>
bool resolve(std::initializer_list<QLibrary *> libraries, Pointer &pointer, const char *name)
{
    for (QLibrary *library : libraries) {
        pointer = reinterpret_cast<Pointer>(library->resolve(name));
        if (pointer)
            return true;
    }
    qCWarning(lcLibraries) << "no library has" << name;
    return false;
}

} // namespace Media
