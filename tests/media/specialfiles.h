#pragma once

// Files that are no regular files but carry a video's name: opening one must never block.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace SpecialFiles {

/// Makes, in the folder, a FIFO, a listening socket, a directory and a link to the FIFO, all
/// named like videos; returns their names, or an empty list when one cannot be made.
inline QStringList make(const QString &folder)
{
    const QDir dir(folder);
    if (mkfifo(QFile::encodeName(dir.filePath(u"fifo.mov"_qs)).constData(), 0600) != 0)
        return {};
    if (!dir.mkdir(u"folder.mov"_qs) || !QFile::link(dir.filePath(u"fifo.mov"_qs), dir.filePath(u"link.mp4"_qs)))
        return {};
    // The socket file stays after its descriptor is closed, which is all the test needs.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(dir.filePath(u"socket.mp4"_qs));
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                       && listen(fd, 1) == 0;
    if (fd >= 0)
        close(fd);
    if (!bound)
        return {};
    return {u"fifo.mov"_qs, u"socket.mp4"_qs, u"folder.mov"_qs, u"link.mp4"_qs};
}

} // namespace SpecialFiles
