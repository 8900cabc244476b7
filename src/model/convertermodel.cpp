/*
 * Builds the model the windows talk to and ties its areas together. The constructor creates the
 * areas one after another and hands them callbacks that read or change the review state held here;
 * later areas also take references to earlier ones, which fixes the order of creation. Signals
 * from the areas come back to the model's own handlers or are passed on as its own. The other
 * methods derive property values, announce a changed comment set and put questions to the dialog
 * service, whose answers may arrive after the model is gone.
 */
#include "model/convertermodel.h"

#include "export/exportfilename.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"

#include <QFileInfo>

using namespace Model;

// The callbacks look members up when called, not when made. Some use areas created further down:
// the editing area's invalidateReport needs m_report and the report's includeCommenter needs
// m_exports, both still null when handed over, so an area must not call them from its constructor.
// The initialisers read m_inputs because inputs has already been moved from.
ConverterModel::ConverterModel(ModelInputs inputs, ModelSeams seams, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs)), m_seams(seams),
      m_temporaryFiles(m_inputs.temporaryRoot), m_jobs(m_inputs.gates, m_inputs.jobThreads), m_messages(std::make_unique<MessageCenter>())
{
    ImportSources importSources;
    importSources.hasVideo = [this] { return m_state.media.has_value(); };
    importSources.fileName = [this] { return m_state.fileName; };
    m_imports = std::make_unique<ImportSettings>(m_inputs, std::move(importSources), m_jobs);
    // The records were parsed through the columns in force.
    connect(m_imports.get(), &ImportSettings::csvColumnMappingChanged, this, &ConverterModel::dropKeptRecords);
    connect(m_imports.get(), &ImportSettings::readingSettingsAssigned, this, &ConverterModel::reparseCommentExport);
    // A file held for the form has no other way in: closing the form lets it go.
    connect(m_imports.get(), &ImportSettings::columnChoiceEnded, this, [this] { m_state.heldCSVExport.reset(); });
    EditingSources editingSources;
    // Points into m_state and is null without a set. Ask again after the set may have been cleared
    // or replaced instead of keeping the pointer.
    editingSources.openSet = [this] { return m_state.source ? &*m_state.source : nullptr; };
    // Stricter than openSet: also null while a set is open that is not the rebuild of base set and
    // layers, as after layersReplaced has cleared the flag.
    editingSources.setFollowingLayers = [this] {
        return m_sourceFollowsLayers && m_state.source ? &*m_state.source : nullptr;
    };
    // An edit made through the pointer passes no setter, so the signal has to be sent by hand.
    editingSources.setChangedInPlace = [this] { emit sourceChanged(); };
    editingSources.mediaURL = [this]() -> std::optional<QUrl> {
        if (!m_state.media)
            return std::nullopt;
        return m_state.media->url;
    };
    editingSources.player = [this] { return m_playerController.get(); };
    editingSources.rebuildSet = [this] { rebuildSource(); };
    editingSources.layersReplaced = [this] { m_sourceFollowsLayers = false; };
    editingSources.playheadFrame = [this] { return playheadFrame(); };
    editingSources.commenterName = [this] { return m_imports->commenterName(); };
    editingSources.setCommenterName = [this](const QString &name) { m_imports->setCommenterName(name); };
    editingSources.invalidateReport = [this] { m_report->invalidateReport(); };
    m_editing = std::make_unique<CommentEditing>(m_inputs, m_seams.media, std::move(editingSources), m_jobs,
                                                 m_undoStack);
    connect(m_editing.get(), &CommentEditing::hasUnsavedChangesChanged, this,
            &ConverterModel::hasUnsavedChangesChanged);
    ReportSources reportSources;
    reportSources.exportedComments = [this] { return exportedComments(); };
    reportSources.mediaPath = [this]() -> std::optional<QString> {
        if (!m_state.media)
            return std::nullopt;
        // An empty path means a video whose URL is not a local file; no value means no video.
        return m_state.media->url.toLocalFile();
    };
    reportSources.includeCommenter = [this] { return m_exports->includeCommenter(); };
    reportSources.previewShown = [this] { return m_exports->selectedTab() == ExportTab::report; };
    m_report = std::make_unique<ReportJob>(m_inputs, m_seams.media, std::move(reportSources), m_jobs, *m_messages,
                                           m_temporaryFiles);
    WebReviewSources webReviewSources;
    webReviewSources.openSet = [this] { return m_state.source ? &*m_state.source : nullptr; };
    webReviewSources.openSetRounds = [this] { return m_editing->availableReviewRounds(); };
    webReviewSources.exportedComments = [this] { return exportedComments(); };
    webReviewSources.acceptsReplies = [this] { return m_state.origin != Origin::empty && m_state.source; };
    webReviewSources.addReplyComments = [this](const VellumarDocument &reply, const CommentSource &replySource) {
        return m_editing->addReplyComments(reply, replySource);
    };
    webReviewSources.markChangedBeyondUndo = [this] { m_editing->markChangedBeyondUndo(); };
    m_webReview = std::make_unique<WebReviewSession>(m_inputs, std::move(webReviewSources), *m_messages);
    m_library = std::make_unique<LibraryLookup>(m_inputs, lookupSources(), m_jobs);
    // Takes the report, web review and library areas by reference, so it comes after them; the
    // window requests take this area too and come last. Destruction runs in reverse, so the
    // references stay valid.
    m_exports = std::make_unique<ExportSettings>(m_inputs, m_seams, exportSources(), *m_messages, *m_report,
                                                 *m_webReview, *m_library);
    connectExportChecks();
    RequestSources requestSources;
    requestSources.reviewOpen = [this] { return hasSource(); };
    requestSources.open = [this](const QStringList &paths) { open(paths); };
    requestSources.loadVideo = [this](const QString &path) {
        loadMedia(path, std::nullopt, ReplaceQuestion::ask, MediaRequester::user);
    };
    m_requests = std::make_unique<WindowRequests>(m_inputs, std::move(requestSources), *m_messages, *m_report,
                                                  *m_webReview, *m_library, *m_exports, m_temporaryFiles);
    // The windows that present the requests take turns by whether a review is open.
    connect(this, &ConverterModel::hasSourceChanged, m_requests.get(), &WindowRequests::reviewOpenChanged);
    // Both run in the background: the first window never waits for a folder walk.
    m_library->scanLibrary();
    m_library->refreshDiscoveredLibraries();
}

ConverterModel::~ConverterModel()
{
    // No worker may outlive the state it reports to: the areas go after this body, so every
    // worker has ended before the first of them does.
    m_jobs.cancelAndWait();
}

std::optional<QString> ConverterModel::documentName() const
{
    if (!m_state.documentURL)
        return std::nullopt;
    // Only the last path part counts: /cuts/reel.v2.abc gives reel.v2.
    return nameWithoutExtension(QFileInfo(*m_state.documentURL).fileName());
}

bool ConverterModel::hasUnsavedChanges() const
{
    return m_editing->hasUnsavedChanges();
}

// Sends both signals even when the values are the same. The warnings follow them, so a directly
// connected handler still finds the previous ones; without a set the list is emptied.
void ConverterModel::emitSourceDerived()
{
    emit hasSourceChanged();
    emit canSaveChanged();
    m_messages->setWarnings(m_state.source ? m_state.source->warnings : QStringList());
}

void ConverterModel::askForSaveLocation(const SaveLocationRequest &request,
                                        std::function<void(ConverterModel &, std::optional<QString>)> answer)
{
    // Here the answer runs before this call returns, while a dialog may give it later; callers
    // must cope with both.
    if (!m_seams.dialogs) {
        answer(*this, std::nullopt);
        return;
    }
    m_seams.dialogs->askForSaveLocation(
        request, [model = QPointer<ConverterModel>(this), answer = std::move(answer)](std::optional<QString> path) {
            if (model)
                answer(*model, std::move(path));
        });
}

void ConverterModel::showAlert(const AlertRequest &request, std::function<void(ConverterModel &, qsizetype)> answer)
{
    // Unlike askForSaveLocation, the answer is dropped without being called, so nothing a caller
    // must finish may depend on it.
    if (!m_seams.dialogs)
        return;
    // The QPointer turns null when the model is destroyed, so a late button press is ignored.
    m_seams.dialogs->showAlert(request, [model = QPointer<ConverterModel>(this), answer = std::move(answer)](qsizetype button) {
        if (model)
            answer(*model, button);
    });
}
