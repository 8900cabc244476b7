/*
 * Prepares the file of the current export tab in a temporary folder and offers it through
 * fileToShare. shareCurrentTab raises the preparing flag and queues the work, makeShareFile writes
 * the file or asks for the report, and finishShare publishes the path or the error. m_shareTicket
 * links the three: each share takes a new number, and an answer with an older one is dropped.
 */
#include "model/convertermodel.h"

#include "export/exportfilename.h"
#include "model/documentfiles.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"

#include <QDir>
#include <QFileInfo>

using namespace Model;

void ConverterModel::setFileToShare(const std::optional<QString> &value)
{
    assign(m_state.fileToShare, value, &ConverterModel::fileToShareChanged);
}

void ConverterModel::setIsPreparingShare(bool value)
{
    assign(m_state.isPreparingShare, value, &ConverterModel::isPreparingShareChanged);
}

void ConverterModel::shareCurrentTab()
{
    if (m_exports->canExport() && !m_exports->isExporting() && !m_state.isPreparingShare) {
        // Tab and ticket are fixed now, because the user can switch tabs before the queued call
        // runs.
        const ExportTab tab = m_exports->selectedTab();
        setIsPreparingShare(true);
        const quint64 ticket = ++m_shareTicket;
        // Like every share, prepared on a later turn, so the flag is seen before the file.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, tab] {
                if (ticket != m_shareTicket)
                    return;
                makeShareFile(
                    tab, [this, ticket] { return ticket == m_shareTicket; },
                    [this, ticket, tab](std::optional<QString> file, QString failure) {
                        finishShare(ticket, tab, file, failure);
                    });
            },
            Qt::QueuedConnection);
        return;
    }
    if (const std::optional<QString> blocker = m_exports->exportBlocker())
        m_exports->presentCannotExportAlert(*blocker);
}

void ConverterModel::finishShare(quint64 ticket, ExportTab tab, const std::optional<QString> &file,
                                 const QString &failure)
{
    // An older share leaves the preparing flag alone too, since it now belongs to whoever raised
    // the ticket.
    if (ticket != m_shareTicket)
        return;
    if (file) {
        // A file made for a tab the user has left stays on disk unoffered.
        if (m_exports->selectedTab() == tab)
            setFileToShare(file);
    } else {
        m_messages->setErrorMessage(tr("The file couldn't be prepared for sharing: %1").arg(failure));
    }
    setIsPreparingShare(false);
}

// Reports take wanted along and may answer on a later turn; the other tabs call done before
// returning.
void ConverterModel::makeShareFile(ExportTab tab, std::function<bool()> wanted,
                                   std::function<void(std::optional<QString> file, QString failure)> done)
{
    if (tab == ExportTab::report) {
        // The report's own preview file: no copy.
        m_report->reportArtifactForExport(std::move(wanted), [done](std::optional<ReportArtifact> artifact) {
            if (artifact)
                done(artifact->path, {});
            else
                done(std::nullopt, tr("the PDF report was not generated"));
        });
        return;
    }
    const std::optional<Export> exported =
        tab == ExportTab::webReview ? m_webReview->makeWebReviewExport() : m_exports->makeExport(tab);
    if (!exported) {
        done(std::nullopt, tr("nothing could be exported from this tab"));
        return;
    }
    const Platform::TemporaryFiles::Folder made = m_temporaryFiles.freshFolder(sharedArea());
    if (!made.path) {
        done(std::nullopt, made.failure);
        return;
    }
    const QString &folder = *made.path;
    // A type without a suffix is saved as .txt.
    const QString suffix = exported->type.suffix.isEmpty() ? u"txt"_qs : exported->type.suffix;
    const QString path = QDir(folder).filePath(sharedFileName(exported->name) + u'.' + suffix);
    // Names come from inside the opened files: the file must land in its own folder.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        // A slash left in the name changes the parent: a/b would land in a subfolder a, which
        // isn't the fresh folder, so nothing is written.
        done(std::nullopt, tr("The name %1 can't be used for a file.").arg(exported->name));
        return;
    }
    if (const std::optional<QString> failure =
            writeFileAtomically(path, exported->document.fileData(), FileAccess::ownerOnly)) {
        done(std::nullopt, *failure);
        return;
    }
    // Recorded only once the file is on disk, so a failed write logs no round and leaves the note
    // and the chosen number in place.
    if (exported->document.kind() == ExportDocument::Kind::webReview)
        m_webReview->recordWebReviewRound(exported->document.round().value_or(0), QDateTime::currentDateTimeUtc());
    done(path, {});
}

// The report tab shares straight from the preview area, so a shared file can lie in either one and
// both have to be cleared.
void ConverterModel::removeReviewFiles()
{
    m_temporaryFiles.clear(reportPreviewArea());
    m_temporaryFiles.clear(sharedArea());
}
