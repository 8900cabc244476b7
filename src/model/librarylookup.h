#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct LookupTesting;

namespace LibraryTarget {
struct Scan;
}

namespace Model {

class Jobs;
struct ModelInputs;

/// What the lookups need of the open review and its video; the areas that own them answer.
struct LookupSources {
    /// The video name the open review looks for: an imported export's, none for any other review.
    std::function<std::optional<QString>()> wantedVideo;
    /// The folder the imported export was opened from, when known.
    std::function<std::optional<QString>()> exportFolder;
    /// A video is loaded.
    std::function<bool()> hasVideo;
    /// An automatic lookup may load its hit: no load of the user's runs, and the video loaded,
    /// if any, came from an earlier lookup.
    std::function<bool()> mayLoad;
    /// A load runs that was started while the open review was already open.
    std::function<bool()> loadsForThisReview;
    /// Loads the hit as the lookup's video, in the event when it came from the library.
    std::function<void(const QString &path, const std::optional<QString> &event)> load;
    /// A running lookup load stops, and a video a lookup loaded goes; the user's video stays.
    std::function<void()> unloadLookupVideo;
};

/// The Final Cut Pro library and the reference folders: which library is chosen and what its
/// scan found, the search of the folders for the open export's video, the libraries discovered
/// on the machine, and the event the export's markers go to.
class LibraryLookup final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> libraryLocation READ libraryLocation WRITE setLibraryLocation NOTIFY libraryLocationChanged)
    Q_PROPERTY(bool isScanningLibrary READ isScanningLibrary WRITE setIsScanningLibrary NOTIFY isScanningLibraryChanged)
    Q_PROPERTY(bool isSearchingReferenceFolders READ isSearchingReferenceFolders WRITE setIsSearchingReferenceFolders NOTIFY isSearchingReferenceFoldersChanged)
    Q_PROPERTY(std::optional<QString> locatedEvent READ locatedEvent WRITE setLocatedEvent NOTIFY locatedEventChanged)
    Q_PROPERTY(bool mediaNotInLibrary READ mediaNotInLibrary WRITE setMediaNotInLibrary NOTIFY mediaNotInLibraryChanged)
    Q_PROPERTY(QStringList availableEvents READ availableEvents WRITE setAvailableEvents NOTIFY availableEventsChanged)
    Q_PROPERTY(QStringList discoveredLibraries READ discoveredLibraries WRITE setDiscoveredLibraries NOTIFY discoveredLibrariesChanged)
    Q_PROPERTY(QStringList referenceFolders READ referenceFolders WRITE setReferenceFolders NOTIFY referenceFoldersChanged)
    Q_PROPERTY(QString eventName READ eventName WRITE setEventName NOTIFY eventNameChanged)
    Q_PROPERTY(std::optional<QString> libraryName READ libraryName NOTIFY libraryNameChanged)
    Q_PROPERTY(QString effectiveEventName READ effectiveEventName NOTIFY effectiveEventNameChanged)

public:
    /// Reads the stored library and reference folders; starts nothing. The inputs and the jobs
    /// must outlive it.
    LibraryLookup(const ModelInputs &inputs, LookupSources sources, Jobs &jobs, QObject *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &libraryLocation() const { return m_libraryLocation; }
    [[nodiscard]] bool isScanningLibrary() const { return m_isScanningLibrary; }
    [[nodiscard]] bool isSearchingReferenceFolders() const { return m_isSearchingReferenceFolders; }
    [[nodiscard]] const std::optional<QString> &locatedEvent() const { return m_locatedEvent; }
    [[nodiscard]] bool mediaNotInLibrary() const { return m_mediaNotInLibrary; }
    [[nodiscard]] const QStringList &availableEvents() const { return m_availableEvents; }
    [[nodiscard]] const QStringList &discoveredLibraries() const { return m_discoveredLibraries; }
    [[nodiscard]] const QStringList &referenceFolders() const { return m_referenceFolders; }
    [[nodiscard]] const QString &eventName() const { return m_eventName; }
    /// The library's file name without its last extension.
    [[nodiscard]] std::optional<QString> libraryName() const;
    /// The event name without spaces and tabs at its ends (line breaks stay); "Comments" when
    /// nothing is left.
    [[nodiscard]] QString effectiveEventName() const;

    void setLocatedEvent(const std::optional<QString> &value);
    void setMediaNotInLibrary(bool value);
    void setEventName(const QString &value);

    /// Scans the chosen library or, without one, searches the reference folders.
    void scanLibrary();
    /// Finds the libraries on the machine in the background; the newest walk started wins.
    void refreshDiscoveredLibraries();
    /// Makes the library the chosen one and stores its bookmark when one can be made; without
    /// a bookmark the choice lasts until the application quits.
    void chooseLibrary(const QString &path);
    /// Removes the stored library and chooses none.
    void forgetLibrary();
    /// Looks for the open export's video in the reference folders, when it has none.
    void searchReferenceFolders();
    /// Reads the reference folders again (after the settings changed them) and rediscovers.
    void reloadReferenceFolders();
    /// The scan and the folder search of the closed review stop; a late hit would load its video.
    void stopForNewReview();

signals:
    void libraryLocationChanged();
    void isScanningLibraryChanged();
    void isSearchingReferenceFoldersChanged();
    void locatedEventChanged();
    void mediaNotInLibraryChanged();
    void availableEventsChanged();
    void discoveredLibrariesChanged();
    void referenceFoldersChanged();
    void eventNameChanged();
    void libraryNameChanged();
    void effectiveEventNameChanged();

private:
    friend struct ::LookupTesting;

    // Only the lookups write these; tests reach them through their seam.
    void setLibraryLocation(const std::optional<QString> &value);
    void setIsScanningLibrary(bool value);
    void setIsSearchingReferenceFolders(bool value);
    void setAvailableEvents(const QStringList &value);
    void setDiscoveredLibraries(const QStringList &value);
    void setReferenceFolders(const QStringList &value);

    void applyLibraryScan(const LibraryTarget::Scan &scan, bool lookedFor);
    void applyFolderSearch(const std::optional<QString> &found);
    /// After a library miss: the video an earlier library hit brought goes, with its load.
    void unloadLibraryVideo();

    const ModelInputs &m_inputs;
    LookupSources m_sources;
    Jobs &m_jobs;

    std::optional<QString> m_libraryLocation;
    bool m_isScanningLibrary = false;
    bool m_isSearchingReferenceFolders = false;
    std::optional<QString> m_locatedEvent;
    bool m_mediaNotInLibrary = false;
    QStringList m_availableEvents;
    QStringList m_discoveredLibraries;
    QStringList m_referenceFolders;
    QString m_eventName = QStringLiteral("Comments");
};

} // namespace Model
