/*
 * Builds the Open dialog and the name filters it offers. presentOpenDialog first asks
 * isOpenDialogUp, which searches the top-level windows instead of keeping a flag, then fills a new
 * dialog from openDialogFilters and returns it without blocking. The outcome arrives later through
 * the dialog's finished signal, which runs the caller's callbacks.
 */
#include "views/opendialog.h"

#include "model/filepickers.h"
#include "views/filepickerpresenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

namespace Views {

QStringList openDialogFilters()
{
    // The same contents as the model's pickers, all together.
    QStringList filters;
    for (Model::FilePickerKind kind : {Model::FilePickerKind::commentExport, Model::FilePickerKind::webReviewReply,
                                       Model::FilePickerKind::media}) {
        for (const QString &filter : nameFilters(kind)) {
            // A kind's own catch-all entry is dropped because one spanning all the kinds is built
            // below; a filter shared by two kinds is kept once.
            if (!filter.startsWith(QCoreApplication::translate("FilePickerPresenter", "All Supported Files"))
                && !filters.contains(filter))
                filters.append(filter);
        }
    }
    const QString documents = QCoreApplication::translate("FilePickerPresenter", "Vellumar Documents");
    // Added only when no picker listed the documents, and in front, so that they follow directly
    // after the catch-all entry.
    if (!std::any_of(filters.cbegin(), filters.cend(), [&](const QString &f) { return f.startsWith(documents); }))
        filters.prepend(documents + u" (*."_qs + Model::documentExtension() + u')');
    QStringList patterns;
    for (const QString &filter : std::as_const(filters)) {
        // "Video (*.mp4 *.mov)" yields "*.mp4 *.mov". The last parenthesis is the one sought,
        // since a label may contain others, and the filter must end with the closing one.
        const qsizetype open = filter.lastIndexOf(u'(');
        patterns.append(filter.mid(open + 1).chopped(1));
    }
    filters.prepend(QCoreApplication::translate("FilePickerPresenter", "All Supported Files") + u" ("_qs
                    + patterns.join(u' ') + u')');
    return filters;
}

bool isOpenDialogUp()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget *window) {
        // Save dialogs and hidden dialogs don't count, so one that has closed but still awaits
        // deletion blocks nothing.
        auto *dialog = qobject_cast<QFileDialog *>(window);
        return dialog && dialog->isVisible() && dialog->acceptMode() == QFileDialog::AcceptOpen;
    });
}

QFileDialog *presentOpenDialog(QWidget &owner, std::function<void(const QStringList &)> chosen,
                               std::function<void()> ended)
{
    if (isOpenDialogUp())
        return nullptr;
    auto *dialog = new QFileDialog(&owner, QCoreApplication::translate("OpenDialog", "Open"));
    dialog->setObjectName(QStringLiteral("openDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Its own window, not a sheet of the owner: the owner stays usable.
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(openDialogFilters());
    dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("OpenDialog", "Open"));
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, owner = QPointer<QWidget>(&owner), chosen = std::move(chosen), ended = std::move(ended)](int result) {
                         if (ended)
                             ended();
                         const QStringList files = dialog->selectedFiles();
                         if (result != QDialog::Accepted || files.isEmpty() || !chosen)
                             return;
                         // The timer lets the dialog finish closing before the files are handled.
                         // With the owner as context, the call is dropped if the owner goes first;
                         // the paths are copied because the dialog may be gone by then.
                         if (owner)
                             QTimer::singleShot(0, owner.data(), [chosen, files] { chosen(files); });
                     });
    dialog->show();
    return dialog;
}

} // namespace Views
