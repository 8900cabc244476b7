#include "media/librarytarget.h"

#include "platform/audiovisual.h"
#include "platform/filebookmark.h"
#include "platform/standardlocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace LibraryTarget {

namespace {

const QString libraryExtension = QStringLiteral("fcpbundle");
const QString backupFolderName = QStringLiteral("final cut backups");
const QString eventMarker = QStringLiteral("CurrentVersion.fcpevent");
const QString originalMedia = QStringLiteral("Original Media");

/// The form names are compared in: one Unicode form, case folded.
QString comparisonKey(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/// Natural order of two comparison keys: digit runs compare by value, all else by code unit.
int compareKeys(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            qsizetype si = i;
            qsizetype sj = j;
            while (si + 1 < ei && a[si] == u'0')
                ++si;
            while (sj + 1 < ej && b[sj] == u'0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            const int digits = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (digits != 0)
                return digits;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

struct Entry {
    QString name;
    QString key;
    bool isDirectory = false;
    std::pair<dev_t, ino_t> identity{};
};

bool entriesInOrder(const Entry &a, const Entry &b)
{
    const int byKey = compareKeys(a.key, b.key);
    // Names equal but for case or form still get one fixed order.
    return byKey != 0 ? byKey < 0 : a.name < b.name;
}

/// A shallow, sorted listing without hidden entries; none when the folder cannot be listed.
/// Whether an entry is a folder comes from the listing itself; only links are looked through.
std::optional<std::vector<Entry>> listFolder(const QString &folder, dev_t device)
{
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return std::nullopt;
    const int fd = dirfd(dir);
    std::vector<Entry> entries;
    while (const dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        Entry entry;
        entry.name = QFile::decodeName(e->d_name);
        entry.key = comparisonKey(entry.name);
        entry.identity = {device, e->d_ino};
        if (e->d_type == DT_DIR) {
            entry.isDirectory = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (fstatat(fd, e->d_name, &st, 0) == 0) {
                entry.isDirectory = S_ISDIR(st.st_mode);
                entry.identity = {st.st_dev, st.st_ino};
            }
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), entriesInOrder);
    return entries;
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

QString suffixOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

QString baseNameOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? name : name.left(dot);
}

bool isLibraryName(const QString &name)
{
    return suffixOf(name).compare(libraryExtension, Qt::CaseInsensitive) == 0;
}

bool isBackupFolderName(const QString &name)
{
    return baseNameOf(name).compare(backupFolderName, Qt::CaseInsensitive) == 0;
}

/// Found media: an existing audiovisual file, links resolved; a dangling link or a file of
/// another kind (the comment export can carry the video's name) does not count.
std::optional<QString> mediaFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !Platform::isAudiovisual(path))
        return std::nullopt;
    return info.canonicalFilePath();
}

/// One walk's memory of the folders it entered, so a link can never lead it round in a loop.
class Walk
{
public:
    explicit Walk(std::stop_token stop) : m_stop(std::move(stop)) {}

    /// Identity of the folder where a walk starts; false when it cannot be read.
    bool start(const QString &folder, dev_t &device)
    {
        struct stat st {};
        if (stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        device = st.st_dev;
        m_visited.insert({st.st_dev, st.st_ino});
        return true;
    }
    bool enter(const Entry &entry) { return m_visited.insert(entry.identity).second; }
    [[nodiscard]] bool cancelled() const { return m_stop.stop_requested(); }

private:
    std::stop_token m_stop;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

void collectLibraries(Walk &walk, const QString &folder, dev_t device, int depth, QStringList &out)
{
    if (depth < 1 || walk.cancelled())
        return;
    const auto entries = listFolder(folder, device);
    if (!entries)
        return;
    for (const Entry &entry : *entries) {
        const QString path = childPath(folder, entry.name);
        if (isLibraryName(entry.name)) {
            out.append(path);
            continue;
        }
        if (isBackupFolderName(entry.name) || !entry.isDirectory || !walk.enter(entry))
            continue;
        collectLibraries(walk, path, entry.identity.first, depth - 1, out);
    }
}

std::optional<QString> searchMedia(Walk &walk, const QString &key, const QString &folder, dev_t device, int depth)
{
    if (depth < 1 || walk.cancelled())
        return std::nullopt;
    const auto entries = listFolder(folder, device);
    if (!entries)
        return std::nullopt;
    for (const Entry &entry : *entries) {
        if (entry.key == key && !entry.isDirectory) {
            if (auto found = mediaFile(childPath(folder, entry.name)))
                return found;
        }
    }
    for (const Entry &entry : *entries) {
        if (!entry.isDirectory || isLibraryName(entry.name) || isBackupFolderName(entry.name) || !walk.enter(entry))
            continue;
        if (auto found = searchMedia(walk, key, childPath(folder, entry.name), entry.identity.first, depth - 1))
            return found;
    }
    return std::nullopt;
}

/// The stored bookmarks as they are; anything but a list of data values counts as none.
QList<QByteArray> storedBookmarks(const Platform::SettingsStore &settings)
{
    const QVariant value = settings.value(referenceFoldersKey);
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QList<QByteArray> bookmarks;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QByteArray)
            return {};
        bookmarks.append(item.toByteArray());
    }
    return bookmarks;
}

void storeBookmarks(const Platform::SettingsStore &settings, const QList<QByteArray> &bookmarks)
{
    QVariantList list;
    for (const QByteArray &bookmark : bookmarks)
        list.append(bookmark);
    settings.setValue(referenceFoldersKey, list);
}

std::optional<QString> existingFolder(const QByteArray &data)
{
    const auto bookmark = Platform::FileBookmark::fromData(data);
    if (!bookmark)
        return std::nullopt;
    const auto resolved = bookmark->resolve();
    if (!resolved.targetExists)
        return std::nullopt;
    return resolved.path;
}

QStringList resolvedFolders(const QList<QByteArray> &bookmarks)
{
    QStringList folders;
    for (const QByteArray &data : bookmarks) {
        if (auto folder = existingFolder(data))
            folders.append(*folder);
    }
    return folders;
}

/// Appends a fresh bookmark of the folder to the raw stored list; false when none can be made.
bool appendBookmark(const Platform::SettingsStore &settings, const QString &folder)
{
    const Platform::ScopedAccess access(folder);
    const auto bookmark = Platform::FileBookmark::create(folder);
    if (!bookmark)
        return false;
    QList<QByteArray> bookmarks = storedBookmarks(settings);
    bookmarks.append(bookmark->data());
    storeBookmarks(settings, bookmarks);
    return true;
}

} // namespace

bool namesInOrder(const QString &a, const QString &b)
{
    return entriesInOrder(Entry{a, comparisonKey(a)}, Entry{b, comparisonKey(b)});
}

QStringList defaultRoots()
{
    QStringList roots;
    if (const auto movies = Platform::moviesFolder())
        roots.append(*movies);
    roots.append(Platform::removableVolumes());
    return roots;
}

QStringList findLibraries(const QString &folder, int depth, std::stop_token stop)
{
    QStringList out;
    Walk walk(std::move(stop));
    dev_t device = 0;
    if (depth >= 1 && walk.start(folder, device))
        collectLibraries(walk, folder, device, depth, out);
    return out;
}

QStringList discoverLibraries(const Platform::SettingsStore &settings, const QStringList &roots,
                              std::stop_token stop)
{
    QStringList found;
    for (const QString &root : roots)
        found.append(findLibraries(root, 4, stop));
    for (const QString &folder : searchFolders(settings)) {
        const Platform::ScopedAccess access(folder);
        found.append(findLibraries(folder, 4, stop));
    }

    // One library reached through two roots (or through a link) is listed once.
    QStringList unique;
    QSet<QString> seen;
    for (const QString &library : std::as_const(found)) {
        const QString canonical = QFileInfo(library).canonicalFilePath();
        if (seen.contains(canonical.isEmpty() ? library : canonical))
            continue;
        seen.insert(canonical.isEmpty() ? library : canonical);
        unique.append(library);
    }
    std::stable_sort(unique.begin(), unique.end(), [](const QString &a, const QString &b) {
        const QString nameA = QFileInfo(a).fileName();
        const QString nameB = QFileInfo(b).fileName();
        if (namesInOrder(nameA, nameB) != namesInOrder(nameB, nameA))
            return namesInOrder(nameA, nameB);
        return a < b; // equal names: by folder, so the order never depends on the roots
    });
    return unique;
}

QStringList discoverLibraries(const Platform::SettingsStore &settings)
{
    return discoverLibraries(settings, defaultRoots());
}

QStringList events(const QString &library)
{
    const Platform::ScopedAccess access(library);
    const auto entries = listFolder(library, 0);
    if (!entries)
        return {};
    QStringList names;
    for (const Entry &entry : *entries) {
        if (QFileInfo::exists(childPath(childPath(library, entry.name), eventMarker)))
            names.append(entry.name);
    }
    return names;
}

std::optional<LocatedMedia> locateMedia(const QString &name, const QString &library, const QStringList &eventNames)
{
    const QString key = comparisonKey(name);
    for (const QString &event : eventNames) {
        const QString media = childPath(childPath(library, event), originalMedia);
        const auto entries = listFolder(media, 0);
        if (!entries)
            continue;
        for (const Entry &entry : *entries) {
            if (entry.key != key)
                continue;
            if (auto found = mediaFile(childPath(media, entry.name)))
                return LocatedMedia{event, *found};
        }
    }
    return std::nullopt;
}

std::optional<QString> findMedia(const QString &lowercasedName, const QString &folder, int depth, std::stop_token stop)
{
    Walk walk(std::move(stop));
    dev_t device = 0;
    if (depth < 1 || !walk.start(folder, device))
        return std::nullopt;
    return searchMedia(walk, comparisonKey(lowercasedName), folder, device, depth);
}

QStringList searchFolders(const Platform::SettingsStore &settings)
{
    const QList<QByteArray> bookmarks = storedBookmarks(settings);
    if (!bookmarks.isEmpty())
        return resolvedFolders(bookmarks);

    // Older versions kept one folder under another key; it joins the list while it exists.
    const QVariant legacy = settings.value(legacyReferenceFolderKey);
    if (legacy.typeId() != QMetaType::QByteArray)
        return {};
    const auto folder = existingFolder(legacy.toByteArray());
    if (!folder || !appendBookmark(settings, *folder))
        return {};
    return resolvedFolders(storedBookmarks(settings));
}

bool addSearchFolder(const Platform::SettingsStore &settings, const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    if (searchFolders(settings).contains(path))
        return true;
    return appendBookmark(settings, path);
}

void removeSearchFolder(const Platform::SettingsStore &settings, const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    QList<QByteArray> kept;
    for (const QByteArray &data : storedBookmarks(settings)) {
        const auto bookmark = Platform::FileBookmark::fromData(data);
        if (bookmark && bookmark->path() == path)
            continue;
        // Every other bookmark stays as stored, also one whose drive is not mounted now.
        kept.append(data);
    }
    storeBookmarks(settings, kept);
}

} // namespace LibraryTarget
