#pragma once

#include "window/pickerrequest.h"

class ConverterModel;

namespace Model {
class CommentEditing;
class ExportSettings;
class LibraryLookup;
} // namespace Model

namespace Window {

class ExportArea;

/// The areas the option panes bind to.
struct PaneAreas {
    Model::ExportSettings &exports;
    Model::CommentEditing &editing;
    Model::LibraryLookup &library;
    PickerRequest askForPicker;
};

/// Fills the export area's frames with the option panes built so far; the report's pane takes
/// the whole model.
void installExportPanes(ExportArea &area, ConverterModel &model, const PaneAreas &areas);

} // namespace Window
