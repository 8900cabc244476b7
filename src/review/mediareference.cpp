/*
 * Derives the name from the URL's text alone, without touching the disk.
 */
#include "review/mediareference.h"

#include <QFileInfo>

QString MediaReference::nameFor(const QUrl &url)
{
    return QFileInfo(url.fileName()).completeBaseName();
}
