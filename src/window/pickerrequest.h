#pragma once

#include <functional>

namespace Model {
enum class FilePickerKind;
}

namespace Window {

/// Asks for a file dialog of the kind; the window's picker presenter shows it. Lets a control
/// that offers "Other…" bind to its area alone instead of the whole model.
using PickerRequest = std::function<void(Model::FilePickerKind)>;

} // namespace Window
