#pragma once

#include <QString>

namespace Platform {

/// True when the file's extension names video or audio content.
[[nodiscard]] bool isAudiovisual(const QString &path);

} // namespace Platform
