#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace Model {

/// The warnings in their order without the dismissed texts; a repeated text is kept as often as
/// it occurs, and hidden with all its repeats.
[[nodiscard]] QStringList visibleWarnings(const QStringList &warnings, const QSet<QString> &dismissed);

} // namespace Model
