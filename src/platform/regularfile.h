#pragma once

#include <QString>

namespace Platform {

/// The reason given for a path that names a folder, a device, a FIFO or a socket where a file
/// is to be read: opening one can block for good or never end reading.
[[nodiscard]] QString notRegularFileText();

} // namespace Platform
