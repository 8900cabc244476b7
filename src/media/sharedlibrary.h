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

/// The functions of a library opened at first use, and whether all of them were found.
template<typename Functions>
struct LoadedFunctions {
    Functions functions;
    bool complete = false;

    /// The functions; stops the application when they are used without having loaded.
    [[nodiscard]] const Functions &require(const char *library) const
    {
        if (!complete)
            qFatal("%s is used without being loaded", library);
        return functions;
    }
};

} // namespace Media
