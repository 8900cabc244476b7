#pragma once

#include "platform/settingsstore.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>

// Finds Final Cut Pro libraries, their events and the reviewed media on disk, and keeps the
// user's reference folders. Every function only reads the file system (the reference-folder
// list aside), is safe on any thread, and treats a folder it cannot list as empty. Listings skip
// hidden entries and names that are not UTF-8, and are sorted as the file manager sorts them,
// so every "first match" gives the same answer on every file system. Walks never enter a link
// to a folder (links to files lead to their target) and stop early when their stop token is
// triggered.
namespace LibraryTarget {

struct LocatedMedia {
    QString event;
    /// The file's path with every link resolved.
    QString url;

    bool operator==(const LocatedMedia &) const = default;
};

struct Scan {
    QStringList events;
    std::optional<LocatedMedia> located;

    bool operator==(const Scan &) const = default;
};

/// The file manager's order: case-insensitive, numbers compared as numbers ("Day 2" before
/// "Day 10"), accented letters beside their base letter.
[[nodiscard]] bool namesInOrder(const QString &a, const QString &b);

/// The videos folder, then the mounted removable drives.
[[nodiscard]] QStringList defaultRoots();

/// Libraries at most `depth` levels below the folder, depth first; bundles and backup folders
/// are not entered.
[[nodiscard]] QStringList findLibraries(const QString &folder, int depth, std::stop_token stop = {});

/// Every library under the roots and the reference folders, once each, sorted by file name.
[[nodiscard]] QStringList discoverLibraries(const Platform::SettingsStore &settings, const QStringList &roots,
                                            std::stop_token stop = {});
[[nodiscard]] QStringList discoverLibraries(const Platform::SettingsStore &settings);

/// The library's event names, sorted.
[[nodiscard]] QStringList events(const QString &library);

/// The first event, in the order given, whose original media holds an audiovisual file of
/// this name (whole name, case-insensitive, either Unicode form).
[[nodiscard]] std::optional<LocatedMedia> locateMedia(const QString &name, const QString &library,
                                                      const QStringList &events);

/// The path of the first audiovisual file of this name at most `depth` levels below the
/// folder: direct entries before subfolders, links resolved.
[[nodiscard]] std::optional<QString> findMedia(const QString &lowercasedName, const QString &folder, int depth,
                                               std::stop_token stop = {});

/// The reference folders whose bookmarks resolve to existing folders, in stored order; an
/// empty list migrates the older single bookmark once.
[[nodiscard]] QStringList searchFolders(const Platform::SettingsStore &settings);
/// False only when no bookmark can be made for the folder.
bool addSearchFolder(const Platform::SettingsStore &settings, const QString &folder);
/// Drops the folder's bookmarks and keeps every other one, also those that do not resolve now.
void removeSearchFolder(const Platform::SettingsStore &settings, const QString &folder);

inline const QString referenceFoldersKey = QStringLiteral("referenceSearchFolderBookmarks");
inline const QString legacyReferenceFolderKey = QStringLiteral("librarySearchFolderBookmark");

} // namespace LibraryTarget
