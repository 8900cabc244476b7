/*
 * Filters warnings by exact, case-sensitive text in one pass; an empty dismissed set lets them all
 * through.
 */
#include "model/messages.h"

namespace Model {

QStringList visibleWarnings(const QStringList &warnings, const QSet<QString> &dismissed)
{
    QStringList shown;
    for (const QString &warning : warnings) {
        if (!dismissed.contains(warning))
            shown.append(warning);
    }
    return shown;
}

} // namespace Model
