#pragma once

#include <QString>

/// The name with its last extension removed: a final dot and what follows it, within the last
/// path component and not at its start (Review.final.csv gives Review.final; .hidden stays).
[[nodiscard]] QString nameWithoutExtension(const QString &name);

/// The export file-name base: the name without its extension, trimmed, with every \ / : * ? " < > |
/// and every control or format character replaced by "-", leading dots dropped; "Comments" when
/// nothing is left.
[[nodiscard]] QString sanitizedFileName(const QString &name);

/// The name a file made for sharing gets: letters, digits, spaces and - _ . ( ) kept, every
/// other character replaced by "_". Names offered in the save dialog do not go through it.
[[nodiscard]] QString sharedFileName(const QString &name);
