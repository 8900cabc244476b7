#include "model/convertermodel.h"

#include "model/commentediting.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/opensteps.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"

using namespace Model;

void ConverterModel::resetDocument()
{
    m_messages->setSuccessNotice(std::nullopt);
    // A file still being read was opened for the review that closes now.
    m_imports->cancelFileRead();
    if (m_jobs.isRunning(JobKind::mediaLoad)) {
        m_jobs.cancel(JobKind::mediaLoad);
        setIsLoadingMedia(false);
    }
    // Nothing of the closed review may come back into the next one: a late library hit would
    // load the old video, a held reply could be merged into another project.
    m_library->stopForNewReview();
    m_jobs.cancel(JobKind::share);
    m_requests->stopForNewReview();
    m_webReview->setPendingWebReviewImport(std::nullopt);
    setPendingMediaReplacement(std::nullopt);
    m_report->clearForNewReview();
    removeReviewFiles();

    setOrigin(Origin::empty);
    // The review goes with its ids: there is nothing to keep them for when its records go.
    m_state.commentIDsFromRecords = false;
    setFileData(std::nullopt);
    setFileName(std::nullopt);
    m_state.keptCommentIDs.clear();
    m_state.exportFolder.reset();
    ++m_state.reviewSerial;
    OpenSteps::dropHeldCSVExport(*this);

    setBaseSource(std::nullopt);
    setSource(std::nullopt);

    setMedia(std::nullopt);
    setPlayerController(nullptr);

    m_messages->setErrorMessage(std::nullopt);
    m_messages->setStatusMessage(std::nullopt);

    m_imports->setDurationFramesText({});
    m_imports->setCsvColumnMapping(std::nullopt);
    m_imports->setCsvPreview(std::nullopt);

    m_editing->setSearch({});
    m_editing->refreshVisibleComments();
    m_editing->setSelectedReviewRound(std::nullopt);

    m_editing->setExcluded({});
    m_editing->resetAuthoring();

    setDocumentURL(std::nullopt);

    m_webReview->clearRounds();
}

void ConverterModel::removeReviewFiles()
{
    m_temporaryFiles.clear(reportPreviewArea());
    m_temporaryFiles.clear(sharedArea());
}
