#include "platform/audiovisual.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace Platform {

bool isAudiovisual(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().isEmpty())
        return false;
    // Some extensions have more than one registered type (.ts is also a translation source),
    // so any audio or video type among them counts.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(info.fileName());
    return std::any_of(types.cbegin(), types.cend(), [](const QMimeType &type) {
        const QString name = type.name();
        // Camera originals in MXF are registered as an application type, yet they are video.
        return name.startsWith(u"video/") || name.startsWith(u"audio/") || name == u"application/mxf";
    });
}

} // namespace Platform
