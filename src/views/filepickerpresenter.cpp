/*
 * Turns the model's active picker request into a QFileDialog on one window and reports how that
 * dialog ended. The constructor and both WindowRequests signals lead to update(), which compares
 * the request with this window's condition and then opens, rejects or drops the dialog. While
 * m_dialog is set, an answer is still owed to the model. It is therefore set before the dialog
 * opens and cleared before an ended dialog's result goes out through finish().
 */
#include "views/filepickerpresenter.h"

#include "model/windowrequests.h"
#include "platform/audiovisual.h"
#include "views/dialogrules.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace Views {

namespace {

QString filter(const QString &title, QStringList extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(u"*."_qs + extension);
    return title + u" ("_qs + patterns.join(u' ') + u')';
}

QStringList extensionsOf(Model::PickerContent content)
{
    switch (content) {
    case Model::PickerContent::document:
        return {Model::documentExtension()};
    case Model::PickerContent::webReviewReply:
        return {Model::webReviewReplyExtension()};
    case Model::PickerContent::commentExport:
        return Model::commentExportExtensions();
    case Model::PickerContent::audiovisual:
        return Platform::audiovisualExtensions();
    // An empty list makes nameFilters() pass over folders.
    case Model::PickerContent::folder:
        return {};
    }
    return {};
}

QString titleOf(Model::PickerContent content)
{
    switch (content) {
    case Model::PickerContent::document:
        return QCoreApplication::translate("FilePickerPresenter", "Vellumar Documents");
    case Model::PickerContent::webReviewReply:
        return QCoreApplication::translate("FilePickerPresenter", "Web Review Replies");
    case Model::PickerContent::commentExport:
        return QCoreApplication::translate("FilePickerPresenter", "Comment Exports");
    case Model::PickerContent::audiovisual:
        return QCoreApplication::translate("FilePickerPresenter", "Video and Audio");
    case Model::PickerContent::folder:
        break;
    }
    return {};
}

} // namespace

// Each content with extensions gets a filter of its own. From two upwards, one filter over all
// their extensions goes in front, where the dialog selects it at first: two contents give three
// entries, one content stays at one.
QStringList nameFilters(Model::FilePickerKind kind)
{
    QStringList filters;
    QStringList all;
    for (Model::PickerContent content : Model::pickerContents(kind)) {
        const QStringList extensions = extensionsOf(content);
        if (extensions.isEmpty())
            continue;
        filters.append(filter(titleOf(content), extensions));
        all.append(extensions);
    }
    if (filters.size() > 1)
        filters.prepend(filter(QCoreApplication::translate("FilePickerPresenter", "All Supported Files"), all));
    return filters;
}

} // namespace Views

FilePickerPresenter::FilePickerPresenter(Model::WindowRequests &requests, QWidget &window, PresentsWhen when)
    : QObject(&window), m_requests(requests), m_window(window), m_when(when)
{
    connect(&m_requests, &Model::WindowRequests::activePickerChanged, this, &FilePickerPresenter::update);
    connect(&m_requests, &Model::WindowRequests::reviewOpenChanged, this, &FilePickerPresenter::update);
    // A request may already be active when the window is made, and no signal would follow for it.
    update();
}

FilePickerPresenter::~FilePickerPresenter()
{
    // The window is going away under its dialog: the request ends as a cancel.
    if (m_dialog) {
        // Disconnected first, so that the dialog's own end cannot answer a second time.
        m_dialog->disconnect(this);
        finish(Model::PickerResult::cancelled());
    }
}

void FilePickerPresenter::update()
{
    // Holds when both sides agree: a review is open and this presenter waits for one, or neither
    // is so.
    const bool forThisWindow = m_requests.reviewOpen() == (m_when == PresentsWhen::reviewOpen);
    const std::optional<Model::FilePickerKind> kind = m_requests.activePicker();
    if (kind && forThisWindow) {
        // Repeated signals for the same request leave the open dialog alone.
        if (!m_dialog)
            present(*kind);
        return;
    }
    if (!m_dialog)
        return;
    if (kind) {
        // The request now belongs to the other window's condition: it ends here as a cancel.
        m_dialog->reject();
    } else {
        // The model withdrew the request: the dialog closes without answering.
        QFileDialog *dialog = m_dialog;
        // Closing a visible QDialog rejects it, and the finished handler would report that as a
        // cancel.
        dialog->disconnect(this);
        m_dialog = nullptr;
        dialog->close();
        dialog->deleteLater();
    }
}

void FilePickerPresenter::present(Model::FilePickerKind kind)
{
    auto *dialog = new QFileDialog(&m_window);
    dialog->setObjectName(u"filePicker"_qs);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (Model::pickerContents(kind).contains(Model::PickerContent::folder)) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(Model::allowsMultipleSelection(kind) ? QFileDialog::ExistingFiles
                                                                 : QFileDialog::ExistingFile);
        dialog->setNameFilters(Views::nameFilters(kind));
    }
    connect(dialog, &QDialog::finished, this, [this, dialog](int outcome) {
        m_dialog = nullptr;
        // An accepted dialog without a selection counts as a cancel, so a chosen result holds at
        // least one path.
        if (outcome == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            finish(Model::PickerResult::chosen(dialog->selectedFiles()));
        else
            finish(Model::PickerResult::cancelled());
    });
    m_dialog = dialog;
    Views::openForModel(dialog, &m_window);
}

void FilePickerPresenter::finish(const Model::PickerResult &result)
{
    m_requests.handlePickedFiles(result);
}
