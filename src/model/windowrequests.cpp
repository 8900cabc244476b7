/*
 * Passes requests from the model to the windows and acts on what comes back. A picker starts in
 * presentPicker and ends in handlePickedFiles, which routes the chosen paths by the kind kept in
 * m_pendingPicker. A share starts in shareCurrentTab, is prepared by makeShareFile on a later turn
 * of the event loop, and ends in finishShare. The number in m_shareTicket ties those steps
 * together: a step whose ticket is no longer current does nothing.
 */
#include "model/windowrequests.h"

#include "export/exportfilename.h"
#include "media/librarytarget.h"
#include "model/assignment.h"
#include "model/documentfiles.h"
#include "model/exportsettings.h"
#include "model/filepickers.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/modelinputs.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace Model {

WindowRequests::WindowRequests(const ModelInputs &inputs, RequestSources sources, MessageCenter &messages,
                               ReportJob &report, WebReviewSession &webReview, LibraryLookup &library,
                               ExportSettings &exports, Platform::TemporaryFiles &files, QObject *parent)
    : QObject(parent), m_inputs(inputs), m_sources(std::move(sources)), m_messages(messages), m_report(report),
      m_webReview(webReview), m_library(library), m_exports(exports), m_files(files)
{
}

// Clearing the active kind leaves the pending one alone: after media and then nullopt,
// activePicker is empty while pendingPicker is still media.
void WindowRequests::setActivePicker(const std::optional<FilePickerKind> &value)
{
    assign(*this, m_activePicker, value, &WindowRequests::activePickerChanged);
    // The completion still needs the kind after the importer has cleared the request.
    if (value)
        m_pendingPicker = value;
}

void WindowRequests::setFileToShare(const std::optional<QString> &value)
{
    assign(*this, m_fileToShare, value, &WindowRequests::fileToShareChanged);
}

void WindowRequests::setIsPreparingShare(bool value)
{
    assign(*this, m_isPreparingShare, value, &WindowRequests::isPreparingShareChanged);
}

void WindowRequests::setIsShowingHelp(bool value)
{
    assign(*this, m_isShowingHelp, value, &WindowRequests::isShowingHelpChanged);
}

void WindowRequests::setIsClosingWindow(bool value)
{
    assign(*this, m_isClosingWindow, value, &WindowRequests::isClosingWindowChanged);
}

void WindowRequests::presentPicker(FilePickerKind kind)
{
    // One request at a time: a second kind would overwrite m_pendingPicker, and the first picker's
    // answer would be handled as the wrong kind.
    if (m_activePicker || m_exports.isExporting())
        return;
    // The not-in-library alert would compete with the picker.
    m_library.setMediaNotInLibrary(false);
    setActivePicker(kind);
}

void WindowRequests::handlePickedFiles(const PickerResult &result)
{
    // Taking the kind also empties it, so a repeated answer finds none and opens nothing.
    const std::optional<FilePickerKind> kind = std::exchange(m_pendingPicker, std::nullopt);
    // Ended whatever the outcome, since presentPicker refuses every new request while a kind is
    // active.
    setActivePicker(std::nullopt);
    if (result.outcome == PickerResult::Outcome::failed)
        m_messages.setErrorMessage(result.failure);
    if (!kind || result.outcome != PickerResult::Outcome::chosen || result.paths.isEmpty())
        return;
    switch (*kind) {
    case FilePickerKind::commentExport:
    case FilePickerKind::webReviewReply:
        // These two kinds pass on all the chosen paths; the cases below use the first and ignore
        // the rest.
        m_sources.open(result.paths);
        break;
    case FilePickerKind::media:
        m_library.setLocatedEvent(std::nullopt);
        m_library.setMediaNotInLibrary(false);
        m_sources.loadVideo(result.paths.first());
        break;
    case FilePickerKind::library:
        m_library.chooseLibrary(result.paths.first());
        break;
    case FilePickerKind::referenceFolder:
        if (LibraryTarget::addSearchFolder(m_inputs.settings, result.paths.first())) {
            m_library.reloadReferenceFolders();
        }
        break;
    }
}

void WindowRequests::shareCurrentTab()
{
    if (m_exports.canExport() && !m_exports.isExporting() && !m_isPreparingShare) {
        // Fixed now, because the user may switch tabs before the file is ready; finishShare
        // compares the two.
        const ExportTab tab = m_exports.selectedTab();
        setIsPreparingShare(true);
        // If the counter stood at 4, this share holds 5; a reset makes it 6, and every later
        // comparison with 5 fails.
        const quint64 ticket = ++m_shareTicket;
        // Like every share, prepared on a later turn, so the flag is seen before the file.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, tab] {
                // A reset came between the queuing and this turn. It has already lowered the flag,
                // and no file has been made.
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
    // Also reached while a share or an export is under way; without a blocker the request ends
    // silently.
    if (const std::optional<QString> blocker = m_exports.exportBlocker())
        m_exports.presentCannotExportAlert(*blocker);
}

void WindowRequests::stopForNewReview()
{
    // The flag has to be lowered here as well: the outdated share returns from finishShare before
    // reaching it. A file already offered stays in m_fileToShare.
    ++m_shareTicket;
    setIsPreparingShare(false);
}

void WindowRequests::finishShare(quint64 ticket, ExportTab tab, const std::optional<QString> &file,
                                 const QString &failure)
{
    // An outdated result must not touch the flag, which may by now belong to a newer share.
    if (ticket != m_shareTicket)
        return;
    if (file) {
        // A file made for a tab the user has left stays on disk unoffered.
        if (m_exports.selectedTab() == tab)
            setFileToShare(file);
    } else {
        m_messages.setErrorMessage(tr("The file couldn't be prepared for sharing: %1").arg(failure));
    }
    // Lowered on success, failure and a changed tab alike; left up, it would block every later
    // share.
    setIsPreparingShare(false);
}

// Apart from the report, whose answer comes through the report job, every path calls `done`
// exactly once before returning, with either a path or a reason. Only the report uses `wanted`.
void WindowRequests::makeShareFile(ExportTab tab, std::function<bool()> wanted,
                                   std::function<void(std::optional<QString> file, QString failure)> done)
{
    if (tab == ExportTab::report) {
        // The report's own preview file: no copy.
        m_report.reportArtifactForExport(std::move(wanted), [done](std::optional<ReportArtifact> artifact) {
            if (artifact && !artifact->path.isEmpty())
                done(artifact->path, {});
            else if (artifact)
                done(std::nullopt, artifact->pathFailure);
            else
                done(std::nullopt, tr("the PDF report was not generated"));
        });
        return;
    }
    const std::optional<Export> exported =
        tab == ExportTab::webReview ? m_webReview.makeWebReviewExport() : m_exports.makeExport(tab);
    if (!exported) {
        done(std::nullopt, tr("nothing could be exported from this tab"));
        return;
    }
    const Platform::TemporaryFiles::Folder made = m_files.freshFolder(sharedArea());
    if (!made.path) {
        done(std::nullopt, made.failure);
        return;
    }
    const QString &folder = *made.path;
    // A type without a suffix falls back to txt, so the shared name notes becomes notes.txt.
    const QString suffix = exported->type.suffix.isEmpty() ? u"txt"_qs : exported->type.suffix;
    const QString path = QDir(folder).filePath(sharedFileName(exported->name) + u'.' + suffix);
    // Names come from inside the opened files: the file must land in its own folder.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        // A name that still holds a slash ends here: a/b.txt has the subfolder a as its parent,
        // not the folder itself. Nothing has been written yet.
        done(std::nullopt, tr("The name %1 can't be used for a file.").arg(exported->name));
        return;
    }
    // The returned value is the failure, so an empty one means the file was written.
    if (const std::optional<QString> failure =
            writeFileAtomically(path, exported->document.fileData(), FileAccess::ownerOnly)) {
        done(std::nullopt, *failure);
        return;
    }
    // Recorded only after the write succeeded, so a failed share leaves no round behind. A
    // document without a round number counts as round 0.
    if (exported->document.kind() == ExportDocument::Kind::webReview)
        m_webReview.recordWebReviewRound(exported->document.round().value_or(0), QDateTime::currentDateTimeUtc());
    done(path, {});
}

// The menus ask; the window acts. Nothing is kept: a request nobody hears is gone.

void WindowRequests::requestSearchFocus()
{
    emit focusSearchRequested();
}

void WindowRequests::toggleComments()
{
    emit toggleCommentsRequested();
}

// Unlike the two requests above, this one is kept as state, until setIsShowingHelp(false) ends it.
void WindowRequests::showHelp()
{
    setIsShowingHelp(true);
}

} // namespace Model
