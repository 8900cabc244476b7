#pragma once

class ConverterModel;

namespace Window {

class ExportArea;

/// Fills the export area's frames with the option panes built so far.
void installExportPanes(ExportArea &area, ConverterModel &model);

} // namespace Window
