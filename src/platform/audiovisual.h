#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

/// Whether the extension of the path's last component names video or audio content (MXF
/// included). Decided by the extension alone: the file is not read, and a name without an
/// extension is false.
[[nodiscard]] bool isAudiovisual(const QString &path);

/// Every extension, without a dot and sorted, that `isAudiovisual` takes: the file dialogs'
/// name filter for videos.
[[nodiscard]] const QStringList &audiovisualExtensions();

} // namespace Platform
