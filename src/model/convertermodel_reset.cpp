#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::resetDocument()
{
    setSuccessNotice(std::nullopt);
    if (m_jobs.isRunning(JobKind::mediaLoad)) {
        m_jobs.cancel(JobKind::mediaLoad);
        setIsLoadingMedia(false);
    }
    // Nothing of the closed review may come back into the next one: a late library hit would
    // load the old video, a held reply could be merged into another project.
    m_jobs.cancel(JobKind::libraryScan);
    setIsScanningLibrary(false);
    m_jobs.cancel(JobKind::referenceFolderSearch);
    setIsSearchingReferenceFolders(false);
    m_jobs.cancel(JobKind::share);
    ++m_shareTicket;
    setIsPreparingShare(false);
    setPendingWebReviewImport(std::nullopt);
    setPendingMediaReplacement(std::nullopt);
    cancelReportBuild();

    setReportTitle({});
    setReportPreview({});
    setReportPreviewPages(0);
    removeReviewFiles();

    setOrigin(Origin::empty);
    setFileData(std::nullopt);
    setFileName(std::nullopt);
    m_state.keptCommentIDs.clear();
    m_state.exportFolder.reset();
    ++m_state.reviewSerial;
    dropHeldCSVExport();

    setBaseSource(std::nullopt);
    setSource(std::nullopt);

    setMedia(std::nullopt);
    setPlayerController(nullptr);

    setErrorMessage(std::nullopt);
    setStatusMessage(std::nullopt);

    setDurationFramesText({});
    setCsvColumnMapping(std::nullopt);
    setCsvPreview(std::nullopt);

    setSearch({});
    refreshVisibleComments();
    setSelectedReviewRound(std::nullopt);

    setExcluded({});
    resetAuthoring();

    setDocumentURL(std::nullopt);

    setWebReviewRounds({});
    setLegacyWebReviewRoundFloor(0);
    setWebReviewRoundNote({});
    setWebReviewRoundOverride(std::nullopt);
}
