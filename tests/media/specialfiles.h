#pragma once

// Files that are no regular files (FIFOs, sockets, folders), named like files to open: opening
// one must never block.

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

/// Makes a listening socket's file at the path; it stays after its descriptor is closed, which
/// is all a test of opening it needs.
inline bool makeSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                       && listen(fd, 1) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

/// Makes, in the folder, a FIFO, a listening socket, a directory and a link to the FIFO, all
/// named like videos; returns their names, or an empty list when one cannot be made.
inline QStringList make(const QString &folder)
{
    const QDir dir(folder);
    if (mkfifo(QFile::encodeName(dir.filePath(u"fifo.mov"_qs)).constData(), 0600) != 0)
        return {};
    if (!dir.mkdir(u"folder.mov"_qs) || !QFile::link(dir.filePath(u"fifo.mov"_qs), dir.filePath(u"link.mp4"_qs)))
        return {};
    if (!makeSocket(dir.filePath(u"socket.mp4"_qs)))
        return {};
    return {u"fifo.mov"_qs, u"socket.mp4"_qs, u"folder.mov"_qs, u"link.mp4"_qs};
}

} // namespace SpecialFiles
