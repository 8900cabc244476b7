#pragma once

// The application's own modules: shared libraries holding the code that needs a large Qt
// library (QtPdf, QtOpenGL) no first window needs. Opened at first use, so a process start does
// not load those libraries and all they depend on.

#include <QFunctionPointer>
#include <QString>

namespace Platform {

/// The function `entry` of the module lib<module>.so, which stays loaded for the rest of the
/// run: looked for where the build and the installation put the modules beside the executable,
/// then by name (a program that links the module has it loaded already). Null, with the
/// reason logged, when the module cannot be opened or lacks the function.
[[nodiscard]] QFunctionPointer moduleFunction(const QString &module, const char *entry);

/// The same, cast to the entry's declared type.
template<typename Function>
[[nodiscard]] Function *moduleFunction(const QString &module, const char *entry)
{
    return reinterpret_cast<Function *>(moduleFunction(module, entry));
}

} // namespace Platform
