/*
 * Finds the user's videos folder through Qt and picks removable drives out of the mounted volumes
 * by where they are mounted.
 */
#include "platform/standardlocations.h"

#include <QStandardPaths>
#include <QStorageInfo>

namespace Platform {

std::optional<QString> moviesFolder()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::MoviesLocation);
    if (locations.isEmpty())
        return std::nullopt;
    // Qt lists the locations in order of priority, so the first is the preferred one.
    return locations.first();
}

QStringList removableVolumes()
{
    // The closing slash keeps whole names apart: /media/usb matches, /mediastore does not.
    static const QStringList mountParents{QStringLiteral("/media/"), QStringLiteral("/run/media/"),
                                          QStringLiteral("/mnt/")};
    // Types are compared whole, so nfs does not cover nfs4.
    static const QList<QByteArray> networkTypes{"nfs", "nfs4", "cifs", "smbfs", "smb3", "sshfs",
                                                "fuse.sshfs", "9p", "afs", "davfs", "fuse.rclone"};
    QStringList volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || networkTypes.contains(volume.fileSystemType()))
            continue;
        const QString root = volume.rootPath();
        for (const QString &parent : mountParents) {
            if (root.startsWith(parent)) {
                volumes.append(root);
                break;
            }
        }
    }
    return volumes;
}

} // namespace Platform
