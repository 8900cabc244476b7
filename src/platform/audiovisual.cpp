#include "platform/audiovisual.h"

#include <QMimeDatabase>
#include <QMimeType>

namespace Platform {

bool isAudiovisual(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString name = type.name();
    return name.startsWith(u"video/") || name.startsWith(u"audio/");
}

} // namespace Platform
