#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcModules, "vellumar.modules")

namespace Platform {

QFunctionPointer moduleFunction(const QString &module, const char *entry)
{
    const QString file = u"lib"_qs + module + u".so"_qs;
    // VELLUMAR_MODULE_PATH leads from the executable's folder to the modules' folder, the same
    // in the build tree as in the installation.
    const QString besideExecutable =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(VELLUMAR_MODULE_PATH));
    const QString built = QDir(besideExecutable).filePath(file);
    QStringList candidates{file};
    QStringList failures;
    if (QFileInfo::exists(built))
        candidates.prepend(built);
    else
        failures.append(built + u" does not exist"_qs);
    for (const QString &candidate : std::as_const(candidates)) {
        // A QLibrary going out of scope leaves the library open.
        QLibrary library(candidate);
        if (!library.load()) {
            failures.append(library.errorString());
            continue;
        }
        if (QFunctionPointer function = library.resolve(entry))
            return function;
        qCWarning(lcModules) << module << "has no" << entry;
        return nullptr;
    }
    qCWarning(lcModules).noquote() << "cannot open the module" << module << ":" << failures.join(u"; "_qs);
    return nullptr;
}

} // namespace Platform
