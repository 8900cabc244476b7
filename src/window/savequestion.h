#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace Window {

enum class SaveAnswer { save, dontSave, cancel };

/// Asks whether to save the comments before they would be lost: Save, Don't Save and Cancel,
/// Escape answering Cancel. Window-modal on `window`, application-modal without one. The
/// answer arrives once, from the event loop; a question closed any other way (its window going
/// away included) answers Cancel. Returns the question, which deletes itself when it ends.
QMessageBox *askToSaveComments(QWidget *window, const QString &title, std::function<void(SaveAnswer)> answer);

/// Saves the open review: to its document file, else through the save dialog. Reports once
/// whether the file was written; false for a cancelled dialog or a failed write.
using SaveReview = std::function<void(std::function<void(bool saved)> done)>;

} // namespace Window
