#include "model/librarylookup.h"

#include "export/exportfilename.h"
#include "media/librarytarget.h"
#include "model/assignment.h"
#include "model/jobs.h"
#include "model/modelinputs.h"
#include "model/storedsettings.h"
#include "platform/filebookmark.h"
#include "review/textrules.h"

#include <QDir>
#include <QFileInfo>

namespace Model {

namespace {

/// How deep the reference-folder search looks below each folder.
constexpr int referenceSearchDepth = 4;
/// The opened export's own folder is looked through at its top level only.
constexpr int exportFolderSearchDepth = 1;

/// The library the stored bookmark names, when it still exists. A bookmark that cannot be read
/// or whose target is gone gives none and stays stored for the next launch.
std::optional<QString> storedLibrary(const Platform::SettingsStore &settings)
{
    const QVariant stored = settings.value(StoredSettings::finalCutLibraryBookmarkKey);
    if (stored.typeId() != QMetaType::QByteArray && stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<Platform::FileBookmark> bookmark = Platform::FileBookmark::fromData(stored.toByteArray());
    if (!bookmark)
        return std::nullopt;
    const Platform::FileBookmark::Resolved resolved = bookmark->resolve();
    if (!resolved.targetExists)
        return std::nullopt;
    return resolved.path;
}

} // namespace

LibraryLookup::LibraryLookup(const ModelInputs &inputs, LookupSources sources, Jobs &jobs, QObject *parent)
    : QObject(parent), m_inputs(inputs), m_sources(std::move(sources)), m_jobs(jobs),
      m_libraryLocation(storedLibrary(inputs.settings))
{
    m_referenceFolders = LibraryTarget::searchFolders(inputs.settings);
}

void LibraryLookup::setLibraryLocation(const std::optional<QString> &value)
{
    // Choosing the library is what stores its bookmark; assigning it writes nothing.
    if (!assign(*this, m_libraryLocation, value, &LibraryLookup::libraryLocationChanged))
        return;
    emit libraryNameChanged();
    scanLibrary();
}

void LibraryLookup::setIsScanningLibrary(bool value)
{
    assign(*this, m_isScanningLibrary, value, &LibraryLookup::isScanningLibraryChanged);
}

void LibraryLookup::setIsSearchingReferenceFolders(bool value)
{
    assign(*this, m_isSearchingReferenceFolders, value, &LibraryLookup::isSearchingReferenceFoldersChanged);
}

void LibraryLookup::setLocatedEvent(const std::optional<QString> &value)
{
    assign(*this, m_locatedEvent, value, &LibraryLookup::locatedEventChanged);
}

void LibraryLookup::setMediaNotInLibrary(bool value)
{
    assign(*this, m_mediaNotInLibrary, value, &LibraryLookup::mediaNotInLibraryChanged);
}

void LibraryLookup::setAvailableEvents(const QStringList &value)
{
    assign(*this, m_availableEvents, value, &LibraryLookup::availableEventsChanged);
}

void LibraryLookup::setDiscoveredLibraries(const QStringList &value)
{
    assign(*this, m_discoveredLibraries, value, &LibraryLookup::discoveredLibrariesChanged);
}

void LibraryLookup::setReferenceFolders(const QStringList &value)
{
    assign(*this, m_referenceFolders, value, &LibraryLookup::referenceFoldersChanged);
}

void LibraryLookup::setEventName(const QString &value)
{
    if (assign(*this, m_eventName, value, &LibraryLookup::eventNameChanged))
        emit effectiveEventNameChanged();
}

std::optional<QString> LibraryLookup::libraryName() const
{
    if (!m_libraryLocation)
        return std::nullopt;
    return nameWithoutExtension(QFileInfo(*m_libraryLocation).fileName());
}

QString LibraryLookup::effectiveEventName() const
{
    // Only spaces and tabs: a line break typed into the field stays, as the writer is given it.
    const QStringView name = TextRules::trimmed(m_eventName, TextRules::TrimSet::spacesAndTabs);
    return name.isEmpty() ? u"Comments"_qs : name.toString();
}

// Choosing the library.

void LibraryLookup::chooseLibrary(const QString &path)
{
    const QString library = QDir::cleanPath(path);
    {
        const Platform::ScopedAccess access(library);
        if (const auto bookmark = Platform::FileBookmark::create(library))
            m_inputs.settings.setValue(StoredSettings::finalCutLibraryBookmarkKey, bookmark->data());
    }
    setLibraryLocation(library);
}

void LibraryLookup::forgetLibrary()
{
    m_inputs.settings.remove(StoredSettings::finalCutLibraryBookmarkKey);
    setLibraryLocation(std::nullopt);
}

// The library scan.

void LibraryLookup::scanLibrary()
{
    m_jobs.cancel(JobKind::libraryScan);
    m_jobs.cancel(JobKind::referenceFolderSearch);
    setIsSearchingReferenceFolders(false);

    if (!m_libraryLocation) {
        setAvailableEvents({});
        setLocatedEvent(std::nullopt);
        setIsScanningLibrary(false);
        searchReferenceFolders();
        return;
    }

    // Only an imported export names a video to look for; a document or a bare video already
    // has its own, so their scan only lists the events.
    const std::optional<QString> name = m_sources.wantedVideo();

    setIsScanningLibrary(true);
    const QString library = *m_libraryLocation;
    // The walk takes no stop token: a superseded scan runs to its end and its result is dropped.
    m_jobs.start<LibraryTarget::Scan>(
        JobKind::libraryScan,
        [library, name](const JobContext &) {
            const Platform::ScopedAccess access(library);
            LibraryTarget::Scan scan;
            scan.events = LibraryTarget::events(library);
            if (name)
                scan.located = LibraryTarget::locateMedia(*name, library, scan.events);
            return scan;
        },
        [this, lookedFor = name.has_value()](const LibraryTarget::Scan &scan) { applyLibraryScan(scan, lookedFor); });
}

void LibraryLookup::applyLibraryScan(const LibraryTarget::Scan &scan, bool lookedFor)
{
    setAvailableEvents(scan.events);
    setIsScanningLibrary(false);
    if (!lookedFor)
        return;

    if (!scan.located) {
        unloadLibraryVideo();
        setLocatedEvent(std::nullopt);
        searchReferenceFolders();
        return;
    }

    if (!m_sources.mayLoad()) {
        // The user's video (or the load the user started) stays; it is no missing video.
        setMediaNotInLibrary(false);
        return;
    }
    setMediaNotInLibrary(false);
    setLocatedEvent(scan.located->event);
    setEventName(scan.located->event);
    m_sources.load(scan.located->url, scan.located->event);
}

void LibraryLookup::unloadLibraryVideo()
{
    // A library hit sets the located event before its load starts and again when it ends; a
    // folder hit never does, and only follows a miss or a scan without a library, which clear it.
    if (!m_locatedEvent)
        return;
    m_sources.unloadLookupVideo();
}

void LibraryLookup::stopForNewReview()
{
    m_jobs.cancel(JobKind::libraryScan);
    setIsScanningLibrary(false);
    m_jobs.cancel(JobKind::referenceFolderSearch);
    setIsSearchingReferenceFolders(false);
}

// The reference-folder search.

void LibraryLookup::searchReferenceFolders()
{
    m_jobs.cancel(JobKind::referenceFolderSearch);

    const std::optional<QString> wanted = m_sources.wantedVideo();
    if (!wanted || m_sources.hasVideo()) {
        setIsSearchingReferenceFolders(false);
        setMediaNotInLibrary(false);
        return;
    }
    // The export's own folder first, where a video most often lies beside its review.
    QList<std::pair<QString, int>> folders;
    if (const std::optional<QString> exportFolder = m_sources.exportFolder())
        folders.append({*exportFolder, exportFolderSearchDepth});
    for (const QString &folder : m_referenceFolders)
        folders.append({folder, referenceSearchDepth});
    if (folders.isEmpty()) {
        setIsSearchingReferenceFolders(false);
        setMediaNotInLibrary(true);
        return;
    }

    // The alert waits for the result: `mediaNotInLibrary` keeps its value until then.
    setIsSearchingReferenceFolders(true);
    m_jobs.start<std::optional<QString>>(
        JobKind::referenceFolderSearch,
        [name = wanted->toLower(), folders = std::move(folders)](const JobContext &context) {
            for (const auto &[folder, depth] : folders) {
                if (context.isCancelled())
                    break;
                const Platform::ScopedAccess access(folder);
                if (auto found = LibraryTarget::findMedia(name, folder, depth, context.stopToken()))
                    return found;
            }
            return std::optional<QString>();
        },
        [this](const std::optional<QString> &found) { applyFolderSearch(found); });
}

void LibraryLookup::applyFolderSearch(const std::optional<QString> &found)
{
    setIsSearchingReferenceFolders(false);
    if (found) {
        setMediaNotInLibrary(false);
        if (!m_sources.hasVideo() && m_sources.mayLoad())
            m_sources.load(*found, std::nullopt);
        return;
    }
    // A video the user is loading for this review is no missing one either; a load started for
    // the review before never hides the alert.
    setMediaNotInLibrary(!m_sources.hasVideo() && !m_sources.loadsForThisReview());
}

// Library discovery.

void LibraryLookup::refreshDiscoveredLibraries()
{
    // The slot cancels the walk started before: an older walk never overwrites a newer list,
    // which may already hold the library of a folder the user has just added.
    m_jobs.start<QStringList>(
        JobKind::libraryDiscovery,
        [settings = m_inputs.settings, roots = m_inputs.discoveryRoots](const JobContext &context) {
            return LibraryTarget::discoverLibraries(settings, roots, context.stopToken());
        },
        [this](const QStringList &libraries) { setDiscoveredLibraries(libraries); });
}

void LibraryLookup::reloadReferenceFolders()
{
    setReferenceFolders(LibraryTarget::searchFolders(m_inputs.settings));
    refreshDiscoveredLibraries();
}

} // namespace Model
