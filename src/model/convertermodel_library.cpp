#include "model/convertermodel.h"

#include "export/exportfilename.h"
#include "model/modelmedia.h"
#include "model/storedsettings.h"
#include "platform/filebookmark.h"
#include "review/textrules.h"

#include <QFileInfo>

using namespace Model;

namespace {

/// How deep the reference-folder search looks below each folder.
constexpr int referenceSearchDepth = 4;
/// The opened export's own folder is looked through at its top level only.
constexpr int exportFolderSearchDepth = 1;

} // namespace

void ConverterModel::setLibraryLocation(const std::optional<QString> &value)
{
    // Choosing the library is what stores its bookmark; assigning it writes nothing.
    if (!assign(m_state.libraryLocation, value, &ConverterModel::libraryLocationChanged))
        return;
    emit libraryNameChanged();
    scanLibrary();
}

void ConverterModel::setIsScanningLibrary(bool value)
{
    assign(m_state.isScanningLibrary, value, &ConverterModel::isScanningLibraryChanged);
}

void ConverterModel::setIsSearchingReferenceFolders(bool value)
{
    assign(m_state.isSearchingReferenceFolders, value, &ConverterModel::isSearchingReferenceFoldersChanged);
}

void ConverterModel::setLocatedEvent(const std::optional<QString> &value)
{
    assign(m_state.locatedEvent, value, &ConverterModel::locatedEventChanged);
}

void ConverterModel::setMediaNotInLibrary(bool value)
{
    assign(m_state.mediaNotInLibrary, value, &ConverterModel::mediaNotInLibraryChanged);
}

void ConverterModel::setAvailableEvents(const QStringList &value)
{
    assign(m_state.availableEvents, value, &ConverterModel::availableEventsChanged);
}

void ConverterModel::setDiscoveredLibraries(const QStringList &value)
{
    assign(m_state.discoveredLibraries, value, &ConverterModel::discoveredLibrariesChanged);
}

void ConverterModel::setReferenceFolders(const QStringList &value)
{
    assign(m_state.referenceFolders, value, &ConverterModel::referenceFoldersChanged);
}

void ConverterModel::setEventName(const QString &value)
{
    if (assign(m_state.eventName, value, &ConverterModel::eventNameChanged))
        emit effectiveEventNameChanged();
}

// The names derived from the library, the event and the video.

void ConverterModel::connectLibraryNames()
{
    for (const auto input : {&ConverterModel::mediaChanged, &ConverterModel::clipSuffixChanged}) {
        connect(this, input, this, &ConverterModel::suggestedClipNameChanged);
        connect(this, input, this, &ConverterModel::clipNameMatchesOriginalChanged);
    }
}

std::optional<QString> ConverterModel::libraryName() const
{
    if (!m_state.libraryLocation)
        return std::nullopt;
    return nameWithoutExtension(QFileInfo(*m_state.libraryLocation).fileName());
}

QString ConverterModel::effectiveEventName() const
{
    // Only spaces and tabs: a line break typed into the field stays, as the writer is given it.
    const QStringView name = TextRules::trimmed(m_state.eventName, TextRules::TrimSet::spacesAndTabs);
    return name.isEmpty() ? u"Comments"_qs : name.toString();
}

std::optional<QString> ConverterModel::suggestedClipName() const
{
    if (!m_state.media)
        return std::nullopt;
    return FCPXMLBuilder::clipName(*m_state.media, m_state.clipSuffix);
}

bool ConverterModel::clipNameMatchesOriginal() const
{
    return m_state.media && suggestedClipName() == m_state.media->name;
}

// Choosing the library.

void ConverterModel::chooseLibrary(const QString &path)
{
    const QString library = QDir::cleanPath(path);
    {
        const Platform::ScopedAccess access(library);
        if (const auto bookmark = Platform::FileBookmark::create(library))
            m_inputs.settings.setValue(StoredSettings::finalCutLibraryBookmarkKey, bookmark->data());
    }
    setLibraryLocation(library);
}

void ConverterModel::forgetLibrary()
{
    m_inputs.settings.remove(StoredSettings::finalCutLibraryBookmarkKey);
    setLibraryLocation(std::nullopt);
}

// The library scan.

void ConverterModel::scanLibrary()
{
    m_jobs.cancel(JobKind::libraryScan);
    m_jobs.cancel(JobKind::referenceFolderSearch);
    setIsSearchingReferenceFolders(false);

    if (!m_state.libraryLocation) {
        setAvailableEvents({});
        setLocatedEvent(std::nullopt);
        setIsScanningLibrary(false);
        searchReferenceFolders();
        return;
    }

    // Only an imported export names a video to look for; a document or a bare video already
    // has its own, so their scan only lists the events.
    std::optional<QString> name;
    if (m_state.origin == Origin::commentExport && m_state.source)
        name = m_state.source->name;

    setIsScanningLibrary(true);
    const QString library = *m_state.libraryLocation;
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

void ConverterModel::applyLibraryScan(const LibraryTarget::Scan &scan, bool lookedFor)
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

    if (!lookupMayLoad()) {
        // The user's video (or the load the user started) stays; it is no missing video.
        setMediaNotInLibrary(false);
        return;
    }
    setMediaNotInLibrary(false);
    setLocatedEvent(scan.located->event);
    setEventName(scan.located->event);
    loadMedia(scan.located->url, scan.located->event, ReplaceQuestion::skip, MediaRequester::lookup);
}

bool ConverterModel::lookupMayLoad() const
{
    if (runningMediaLoad() == MediaRequester::user)
        return false;
    return !m_state.media || m_state.mediaRequester == MediaRequester::lookup;
}

void ConverterModel::unloadLibraryVideo()
{
    // A library hit sets the located event before its load starts and again when it ends; a
    // folder hit never does, and only follows a miss or a scan without a library, which clear it.
    if (!m_state.locatedEvent)
        return;
    unloadLookupVideo();
}

bool ConverterModel::unloadLookupVideo()
{
    if (runningMediaLoad() == MediaRequester::lookup) {
        m_jobs.cancel(JobKind::mediaLoad);
        setIsLoadingMedia(false);
    }
    if (!m_state.media || m_state.mediaRequester != MediaRequester::lookup)
        return false;
    setMedia(std::nullopt);
    setPlayerController(nullptr);
    return true;
}

bool ConverterModel::loadsForThisReview() const
{
    return m_state.isLoadingMedia && m_state.mediaLoadReview == m_state.reviewSerial;
}

// The reference-folder search.

void ConverterModel::searchReferenceFolders()
{
    m_jobs.cancel(JobKind::referenceFolderSearch);

    if (m_state.origin != Origin::commentExport || m_state.media || !m_state.source) {
        setIsSearchingReferenceFolders(false);
        setMediaNotInLibrary(false);
        return;
    }
    // The export's own folder first, where a video most often lies beside its review.
    QList<std::pair<QString, int>> folders;
    if (m_state.exportFolder)
        folders.append({*m_state.exportFolder, exportFolderSearchDepth});
    for (const QString &folder : m_state.referenceFolders)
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
        [name = m_state.source->name.toLower(), folders = std::move(folders)](const JobContext &context) {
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

void ConverterModel::applyFolderSearch(const std::optional<QString> &found)
{
    setIsSearchingReferenceFolders(false);
    if (found) {
        setMediaNotInLibrary(false);
        if (!m_state.media && lookupMayLoad())
            loadMedia(*found, std::nullopt, ReplaceQuestion::skip, MediaRequester::lookup);
        return;
    }
    // A video the user is loading for this review is no missing one either; a load started for
    // the review before never hides the alert.
    setMediaNotInLibrary(!m_state.media && !loadsForThisReview());
}

// Library discovery.

void ConverterModel::refreshDiscoveredLibraries()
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

void ConverterModel::reloadReferenceFolders()
{
    setReferenceFolders(LibraryTarget::searchFolders(m_inputs.settings));
    refreshDiscoveredLibraries();
}
