#pragma once

// The tests' way to put the library lookup in a state only its own scans, searches and walks
// would reach. The lookup names this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/librarylookup.h"

#include <optional>

struct LookupTesting {
    /// Assigns the library without choosing it: no bookmark is stored, a scan starts.
    static void setLibraryLocation(ConverterModel &model, const std::optional<QString> &value)
    {
        model.library().setLibraryLocation(value);
    }
    static void setIsScanningLibrary(ConverterModel &model, bool value) { model.library().setIsScanningLibrary(value); }
    static void setAvailableEvents(ConverterModel &model, const QStringList &value)
    {
        model.library().setAvailableEvents(value);
    }
    static void setReferenceFolders(ConverterModel &model, const QStringList &value)
    {
        model.library().setReferenceFolders(value);
    }
};
