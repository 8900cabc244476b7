#include "media/librarytarget.h"

#include "platform/audiovisual.h"
#include "platform/filebookmark.h"
#include "platform/standardlocations.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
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
    /// A folder of its own: a link to a folder is never entered, so it does not count.
    bool isDirectory = false;
};

/// The file manager's order of names: case-insensitive, numbers as numbers, accented letters
/// beside their base letter. Names it cannot tell apart (case, Unicode form, leading zeros)
/// still get one fixed order, so no result depends on the order the file system lists them in.
class NameOrder
{
public:
    NameOrder()
    {
        // The C locale has no collation rules of its own; the common order stands in for it.
        const QLocale locale;
        m_collator = QCollator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    bool operator()(const Entry &a, const Entry &b) const
    {
        if (const int byCollator = m_collator.compare(a.name, b.name))
            return byCollator < 0;
        const int byKey = compareKeys(a.key, b.key);
        return byKey != 0 ? byKey < 0 : a.name < b.name;
    }

private:
    QCollator m_collator;
};

/// The name of a listed entry; none when it is not valid UTF-8, since no path built from a
/// lossy decoding would lead back to it.
std::optional<QString> entryName(const char *raw)
{
    // A leading byte-order mark is part of the name, not a marker to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString name = utf8(QByteArrayView(raw));
    if (utf8.hasError())
        return std::nullopt;
    return name;
}

/// One call's listings: its stop request and its own collator, which threads cannot share.
class Walk
{
public:
    explicit Walk(std::stop_token stop = {}) : m_stop(std::move(stop)) {}

    [[nodiscard]] bool cancelled() const { return m_stop.stop_requested(); }

    /// A shallow, sorted listing without hidden entries; none when the folder cannot be listed.
    /// Whether an entry is a folder comes from the listing itself, links never count as one.
    [[nodiscard]] std::optional<std::vector<Entry>> list(const QString &folder) const
    {
        DIR *dir = opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return std::nullopt;
        const int fd = dirfd(dir);
        std::vector<Entry> entries;
        while (const dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            auto name = entryName(e->d_name);
            if (!name)
                continue;
            Entry entry;
            entry.key = comparisonKey(*name);
            entry.name = std::move(*name);
            entry.isDirectory = e->d_type == DT_DIR;
            if (e->d_type == DT_UNKNOWN) {
                struct stat st {};
                entry.isDirectory = fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            entries.push_back(std::move(entry));
        }
        closedir(dir);
        std::sort(entries.begin(), entries.end(), m_order);
        return entries;
    }

private:
    std::stop_token m_stop;
    NameOrder m_order;
};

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

void collectLibraries(const Walk &walk, const QString &folder, int depth, QStringList &out)
{
    if (depth < 1 || walk.cancelled())
        return;
    const auto entries = walk.list(folder);
    if (!entries)
        return;
    for (const Entry &entry : *entries) {
        const QString path = childPath(folder, entry.name);
        if (isLibraryName(entry.name)) {
            out.append(path);
            continue;
        }
        if (isBackupFolderName(entry.name) || !entry.isDirectory)
            continue;
        collectLibraries(walk, path, depth - 1, out);
    }
}

std::optional<QString> searchMedia(const Walk &walk, const QString &key, const QString &folder, int depth)
{
    if (depth < 1 || walk.cancelled())
        return std::nullopt;
    const auto entries = walk.list(folder);
    if (!entries)
        return std::nullopt;
    for (const Entry &entry : *entries) {
        if (entry.key == key && !entry.isDirectory) {
            if (auto found = mediaFile(childPath(folder, entry.name)))
                return found;
        }
    }
    for (const Entry &entry : *entries) {
        if (!entry.isDirectory || isLibraryName(entry.name) || isBackupFolderName(entry.name))
            continue;
        if (auto found = searchMedia(walk, key, childPath(folder, entry.name), depth - 1))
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
    return NameOrder()(Entry{a, comparisonKey(a)}, Entry{b, comparisonKey(b)});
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
    collectLibraries(Walk(std::move(stop)), folder, depth, out);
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
    std::vector<std::pair<Entry, QString>> unique;
    QSet<QString> seen;
    for (const QString &library : std::as_const(found)) {
        const QString canonical = QFileInfo(library).canonicalFilePath();
        if (seen.contains(canonical.isEmpty() ? library : canonical))
            continue;
        seen.insert(canonical.isEmpty() ? library : canonical);
        const QString name = QFileInfo(library).fileName();
        unique.push_back({Entry{name, comparisonKey(name)}, library});
    }
    const NameOrder order;
    std::sort(unique.begin(), unique.end(), [&order](const auto &a, const auto &b) {
        if (a.first.name != b.first.name)
            return order(a.first, b.first);
        return a.second < b.second; // equal names: by folder, so the order never depends on the roots
    });
    QStringList libraries;
    for (const auto &library : unique)
        libraries.append(library.second);
    return libraries;
}

QStringList discoverLibraries(const Platform::SettingsStore &settings)
{
    return discoverLibraries(settings, defaultRoots());
}

QStringList events(const QString &library)
{
    const Platform::ScopedAccess access(library);
    const auto entries = Walk().list(library);
    if (!entries)
        return {};
    QStringList names;
    for (const Entry &entry : *entries) {
        if (entry.isDirectory && QFileInfo::exists(childPath(childPath(library, entry.name), eventMarker)))
            names.append(entry.name);
    }
    return names;
}

std::optional<LocatedMedia> locateMedia(const QString &name, const QString &library, const QStringList &eventNames)
{
    const QString key = comparisonKey(name);
    const Walk walk;
    for (const QString &event : eventNames) {
        const QString media = childPath(childPath(library, event), originalMedia);
        const auto entries = walk.list(media);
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
    return searchMedia(Walk(std::move(stop)), comparisonKey(lowercasedName), folder, depth);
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
