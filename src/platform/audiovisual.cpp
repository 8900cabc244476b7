#include "platform/audiovisual.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

namespace Platform {

namespace {

bool isAudiovisualType(const QMimeType &type)
{
    const QString name = type.name();
    // Camera originals in MXF are registered as an application type, yet they are video.
    return name.startsWith(u"video/") || name.startsWith(u"audio/") || name == u"application/mxf";
}

} // namespace

bool isAudiovisual(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().isEmpty())
        return false;
    // Some extensions have more than one registered type (.ts is also a translation source),
    // so any audio or video type among them counts.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(info.fileName());
    return std::any_of(types.cbegin(), types.cend(), isAudiovisualType);
}

const QStringList &audiovisualExtensions()
{
    static const QStringList extensions = [] {
        QStringList found;
        QSet<QString> seen;
        for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
            if (!isAudiovisualType(type))
                continue;
            for (const QString &suffix : type.suffixes()) {
                if (!seen.contains(suffix)) {
                    seen.insert(suffix);
                    found.append(suffix);
                }
            }
        }
        found.sort();
        return found;
    }();
    return extensions;
}

} // namespace Platform
