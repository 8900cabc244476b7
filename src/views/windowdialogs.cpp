/*
 * Turns a request for a save path or an alert into a Qt dialog on the front window and passes the
 * outcome back through a callback. Both functions take the same path: build the dialog from the
 * request, wrap the callback with once(), connect it to finished and to destroyed, then open the
 * dialog. The two connections hold copies of one wrapper, so whichever signal comes first delivers
 * the answer and the other finds it spent.
 */
#include "views/windowdialogs.h"

#include "views/dialogrules.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace {

/// Runs the answer once; later calls do nothing.
template<typename Answer>
auto once(Answer answer)
{
    // Copies of the returned lambda share one answer through the pointer, which lets two
    // connections compete for it. Answer must be testable as a bool and assignable from nullptr,
    // as std::function is.
    return [shared = std::make_shared<Answer>(std::move(answer))](auto... args) {
        if (!*shared)
            return;
        // Emptied before the call, so an answer that leads back here while it runs finds nothing
        // left to call.
        Answer run = std::exchange(*shared, nullptr);
        run(args...);
    };
}

QMessageBox::ButtonRole roleOf(Model::AlertButton::Role role)
{
    switch (role) {
    case Model::AlertButton::Role::accept:
        return QMessageBox::AcceptRole;
    case Model::AlertButton::Role::destructive:
        return QMessageBox::DestructiveRole;
    case Model::AlertButton::Role::reject:
        return QMessageBox::RejectRole;
    }
    // Reached only by a value outside the enumerators above.
    return QMessageBox::AcceptRole;
}

} // namespace

void WindowDialogs::askForSaveLocation(const Model::SaveLocationRequest &request, SaveLocationAnswer answer)
{
    QWidget *window = Views::frontWindow();
    auto *dialog = new QFileDialog(window);
    dialog->setObjectName(u"saveDialog"_qs);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowTitle(request.message);
    // A screen reader names the dialog by its title.
    dialog->setAccessibleName(request.message);
    dialog->setNameFilter(request.nameFilter);
    dialog->setDefaultSuffix(request.suffix);
    if (!request.acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    // "Notes" with the suffix "csv" preselects "Notes.csv"; an empty suffix leaves the name
    // without a trailing dot.
    dialog->selectFile(request.suffix.isEmpty() ? request.proposedName
                                                : request.proposedName + u'.' + request.suffix);
    auto reply = once(std::move(answer));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, reply](int outcome) mutable {
        // An accepted dialog with an empty selection answers as a cancel, so first() is not called
        // on an empty list.
        const QStringList chosen = dialog->selectedFiles();
        if (outcome == QDialog::Accepted && !chosen.isEmpty())
            reply(std::optional<QString>(chosen.first()));
        else
            reply(std::optional<QString>());
    });
    // A dialog deleted with its window ends as a cancel.
    QObject::connect(dialog, &QObject::destroyed, [reply]() mutable { reply(std::optional<QString>()); });
    Views::openForModel(dialog, window);
}

void WindowDialogs::showAlert(const Model::AlertRequest &request, AlertAnswer answer)
{
    QWidget *window = Views::frontWindow();
    auto *box = new QMessageBox(window);
    box->setObjectName(u"alert"_qs);
    box->setIcon(QMessageBox::Warning);
    box->setText(request.title);
    box->setInformativeText(request.informativeText);
    Views::showPlainTexts(*box);
    QList<QPushButton *> buttons;
    for (const Model::AlertButton &button : request.buttons)
        buttons.append(box->addButton(button.title, roleOf(button.role)));
    if (!buttons.isEmpty())
        box->setDefaultButton(buttons.first());
    // The cancel button answers Escape and the title bar's close; a lone button does too.
    qsizetype cancel = buttons.size() - 1;
    // The last reject button found replaces the starting choice, the last button. Roles
    // destructive, reject give 1; accept, destructive give 1 as well, for want of a reject; no
    // buttons leave -1, which is then the answer.
    for (qsizetype i = 0; i < request.buttons.size(); ++i) {
        if (request.buttons[i].role == Model::AlertButton::Role::reject)
            cancel = i;
    }
    if (cancel >= 0)
        box->setEscapeButton(buttons[cancel]);

    auto reply = once(std::move(answer));
    QObject::connect(box, &QDialog::finished, box, [box, buttons, cancel, reply]() mutable {
        // clickedButton() is null when no button closed the box; indexOf then gives -1 and the
        // cancel index is answered.
        const qsizetype chosen = buttons.indexOf(static_cast<QPushButton *>(box->clickedButton()));
        reply(chosen >= 0 ? chosen : cancel);
    });
    // Captures the index and not the box, whose QMessageBox part is already gone when destroyed is
    // emitted.
    QObject::connect(box, &QObject::destroyed, [reply, cancel]() mutable { reply(cancel); });
    Views::openForModel(box, window);
}
