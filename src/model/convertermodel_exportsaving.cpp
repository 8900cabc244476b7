/*
 * Takes a finished export through the save dialog to a file on disk. isExporting is raised when
 * the location is asked for and lowered when the answer arrives, and a request made in between is
 * dropped. After a successful write, the kind of export decides whether the desktop is asked to
 * open the file and which status is shown.
 */
#include "model/convertermodel.h"

#include "model/documentfiles.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"

#include <QFileInfo>

using namespace Model;

void ConverterModel::presentExportPanel(const Export &exported)
{
    if (m_state.isExporting)
        return;
    setIsExporting(true);
    const SaveLocationRequest request{exported.name, exported.type.suffix, exported.type.nameFilter, exported.message,
                                      tr("Export")};
    // The answer holds its own copy: what the dialog saves is what was built at the request.
    askForSaveLocation(request, [exported](ConverterModel &model, std::optional<QString> path) {
        model.finishExportPanel(exported, path);
    });
}

void ConverterModel::presentReportExport(const std::optional<QByteArray> &data, const QString &name)
{
    if (!data)
        return;
    presentExportPanel(Export::of(ExportDocument::pdf(*data), name));
}

void ConverterModel::finishExportPanel(const Export &exported, const std::optional<QString> &path)
{
    // Lowered before anything else, so a cancelled dialog or a failed write doesn't block the next
    // export.
    setIsExporting(false);
    if (!path || path->isEmpty()) {
        m_messages->setStatusMessage(std::nullopt);
        return;
    }
    if (const std::optional<QString> failure = writeFileAtomically(*path, exported.document.fileData())) {
        m_messages->setErrorMessage(tr("Saving failed: %1").arg(*failure));
        return;
    }
    didSaveExport(exported, *path);
}

void ConverterModel::didSaveExport(const Export &exported, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The desktop's answer is all we learn; which application took the file stays unknown.
    const auto open = [this, &path] {
        return m_seams.workspace && m_seams.workspace->openInDefaultApplication(path);
    };
    switch (exported.document.kind()) {
    case ExportDocument::Kind::fcpxml:
        m_messages->setStatusMessage(open() ? tr("Saved as %1 and opened with the default application.").arg(name)
                                : tr("Saved as %1, but no application opened it.").arg(name));
        return;
    case ExportDocument::Kind::webReview:
        // Reached only once the file is written, so a cancelled or failed export records no round.
        m_webReview->recordWebReviewRound(exported.document.round().value_or(0), QDateTime::currentDateTimeUtc());
        [[fallthrough]];
    case ExportDocument::Kind::pdf:
        m_messages->setStatusMessage(open() ? tr("Saved as %1 and opened for a look.").arg(name)
                                : tr("Saved as %1, but no application opened it.").arg(name));
        return;
    // These kinds are saved without asking the desktop to open them.
    case ExportDocument::Kind::srt:
    case ExportDocument::Kind::edl:
    case ExportDocument::Kind::premiere:
    case ExportDocument::Kind::avid:
        m_messages->setStatusMessage(tr("Saved as %1.").arg(name));
        return;
    }
}
