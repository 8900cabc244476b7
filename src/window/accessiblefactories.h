#pragma once

namespace Window {

/// Installs the accessibility factories of the Document window's widgets and of the layers
/// below. Call once the QApplication exists and before any widget is built; later calls do
/// nothing.
void installAccessibleFactories();

} // namespace Window
