#pragma once

// The Open dialog: every kind of file the application reads, several at a time. At most one
// such dialog is up in the whole application, whichever window or menu asked for it.

#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace Views {

/// "All Supported Files" first, then documents, replies, comment exports, video and audio.
[[nodiscard]] QStringList openDialogFilters();

/// Whether a dialog that opens files is on screen anywhere in the application.
[[nodiscard]] bool isOpenDialogUp();

/// Shows a free-standing Open dialog owned by `owner` (it goes when the owner goes). `chosen`
/// gets the chosen paths on the next turn after an accepted end; `ended` runs on every end,
/// first. Returns none, and shows nothing, while another open dialog is up.
QFileDialog *presentOpenDialog(QWidget &owner, std::function<void(const QStringList &)> chosen,
                               std::function<void()> ended = {});

} // namespace Views
