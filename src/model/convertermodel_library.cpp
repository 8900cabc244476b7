#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::setLibraryLocation(const std::optional<QString> &value)
{
    // Choosing the library is what stores its bookmark; assigning it writes nothing.
    if (assign(m_state.libraryLocation, value, &ConverterModel::libraryLocationChanged))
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
    assign(m_state.eventName, value, &ConverterModel::eventNameChanged);
}

void ConverterModel::scanLibrary() {}

void ConverterModel::refreshDiscoveredLibraries() {}
