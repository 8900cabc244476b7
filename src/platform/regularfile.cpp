/*
 * Translated on each call, so the text follows the installed translator.
 */
#include "platform/regularfile.h"

#include <QCoreApplication>

namespace Platform {

QString notRegularFileText()
{
    return QCoreApplication::translate("Platform", "not a regular file");
}

} // namespace Platform
