#pragma once

// The tests' way to put the export settings in a state only an open save panel would leave.
// The export settings name this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/exportsettings.h"

struct ExportSettingsTesting {
    /// As if an export's save panel were open (true) or closed again.
    static void setIsExporting(ConverterModel &model, bool value) { model.exports().setIsExporting(value); }
};
