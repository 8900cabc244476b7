#pragma once

#include <QString>

// Where model-driven dialogs open and how they end. A dialog the model asks for is
// window-modal on the window in front and ends, whatever closes it, with its answer given
// once: the model clears its request there, so no property is ever left set.

class QDialog;
class QMessageBox;
class QWidget;

namespace Views {

/// The window a dialog of the model opens on: the Document window while it is active, else
/// the Welcome window, else a shown Document window; none when neither is shown.
[[nodiscard]] QWidget *frontWindow();

/// Rejects the dialog when the window is closed or hidden under it, so a dialog never
/// outlives the window it belongs to with its request still open.
void rejectWhenWindowCloses(QDialog *dialog, QWidget *window);

/// Opens a dialog of the model window-modal: deleted once closed, rejected when its window
/// closes under it.
void openForModel(QDialog *dialog, QWidget *window);

/// Shows the box's text and informative text as the characters they are: names and texts
/// from files and replies never become markup or links. Call after the texts are set.
void showPlainTexts(QMessageBox &box);

/// A tooltip that shows the text as the characters it is: a tooltip takes whatever looks like
/// markup as rich text, so a comment's `<img src=…>` would be loaded and its `<b>` drawn.
[[nodiscard]] QString plainToolTip(const QString &text);

/// A menu item's text that shows a name as it is: an `&` would mark a shortcut letter.
[[nodiscard]] QString plainMenuText(const QString &text);

} // namespace Views
