#pragma once

#include <QKeySequence>
#include <QString>

namespace Platform {

/// The keys as this desktop writes them in menus and tooltips ("Ctrl+Shift+E"). Every text
/// that names a shortcut takes its label from here, so they all spell keys the same way.
[[nodiscard]] QString keyLabel(const QKeySequence &keys);

} // namespace Platform
