#pragma once

// The tests' way to put the export settings in a state only their own operations would leave,
// and to reach the save panel without the Export command. The export settings name this struct
// as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/exportsettings.h"

struct ExportSettingsTesting {
    /// As if an export's save panel were open (true) or closed again.
    static void setIsExporting(ConverterModel &model, bool value) { model.exports().setIsExporting(value); }
    /// The titles flag alone, as the marker target picker never writes it.
    static void setIncludeTitles(ConverterModel &model, bool value) { model.exports().setIncludeTitles(value); }
    static void presentExportPanel(ConverterModel &model, const Model::Export &exported)
    {
        model.exports().presentExportPanel(exported);
    }
};
