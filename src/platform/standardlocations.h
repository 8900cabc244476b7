#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

/// The user's videos folder, when the desktop names one.
[[nodiscard]] std::optional<QString> moviesFolder();

/// Mounted local removable drives: mount points under /media, /run/media and /mnt, in the
/// order the system lists them. Network file systems never count.
[[nodiscard]] QStringList removableVolumes();

} // namespace Platform
