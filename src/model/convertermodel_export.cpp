#include "model/convertermodel.h"

#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/fcpxmlbuilder.h"
#include "export/premierexml.h"
#include "export/srtbuilder.h"
#include "model/commentediting.h"
#include "model/librarylookup.h"
#include "model/modelmedia.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "review/timecode.h"

#include <QUrl>

using namespace Model;

void ConverterModel::setUseBrowserClip(bool value)
{
    assign(m_state.useBrowserClip, value, &ConverterModel::useBrowserClipChanged);
}

void ConverterModel::setMarkerType(MarkerType value)
{
    assign(m_state.markerType, value, &ConverterModel::markerTypeChanged);
}

void ConverterModel::setIsExporting(bool value)
{
    assign(m_state.isExporting, value, &ConverterModel::isExportingChanged);
}

void ConverterModel::setFileToShare(const std::optional<QString> &value)
{
    assign(m_state.fileToShare, value, &ConverterModel::fileToShareChanged);
}

void ConverterModel::setIsPreparingShare(bool value)
{
    assign(m_state.isPreparingShare, value, &ConverterModel::isPreparingShareChanged);
}

MarkerTarget ConverterModel::markerTarget() const
{
    if (m_state.useBrowserClip)
        return MarkerTarget::browserClip;
    return m_state.includeTitles ? MarkerTarget::referenceTimelineWithTitle : MarkerTarget::referenceTimeline;
}

void ConverterModel::setMarkerTarget(MarkerTarget value)
{
    switch (value) {
    case MarkerTarget::browserClip:
        // The titles stay as they were, for when the timeline is picked again.
        setUseBrowserClip(true);
        return;
    case MarkerTarget::referenceTimeline:
        setUseBrowserClip(false);
        setIncludeTitles(false);
        return;
    case MarkerTarget::referenceTimelineWithTitle:
        setUseBrowserClip(false);
        setIncludeTitles(true);
        return;
    }
}

void ConverterModel::connectExportChecks()
{
    const auto inputs = {
        &ConverterModel::sourceChanged,
        &ConverterModel::isLoadingMediaChanged, &ConverterModel::mediaChanged,
        &ConverterModel::useBrowserClipChanged, &ConverterModel::includeTitlesChanged,
        &ConverterModel::selectedTabChanged,    &ConverterModel::frameRateChanged,
        &ConverterModel::davinciStartTimecodeTextChanged, &ConverterModel::premiereStartTimecodeTextChanged,
        &ConverterModel::avidStartTimecodeTextChanged,
    };
    for (const auto input : inputs)
        connect(this, input, this, &ConverterModel::emitExportChecks);
    connect(m_editing.get(), &CommentEditing::excludedChanged, this, &ConverterModel::emitExportChecks);
    connect(m_report.get(), &ReportJob::isBuildingReportChanged, this, &ConverterModel::emitExportChecks);
    for (const auto input : {&WebReviewSession::webReviewVideoModeChanged, &WebReviewSession::webReviewVideoLinkChanged,
                             &WebReviewSession::webReviewDownloadLinkChanged})
        connect(m_webReview.get(), input, this, &ConverterModel::emitExportChecks);
}

void ConverterModel::emitExportChecks()
{
    emit markerTargetChanged();
    emit canExportChanged();
    emit exportBlockerChanged();
    emit commentsBlockerChanged();
    emit conversionBlockerChanged();
    emit fcpMarkersNeedMediaChanged();
    emit canExportFinalCutChanged();
    emit browserClipMediaChanged();
    emit davinciStartFrameChanged();
    emit premiereStartFrameChanged();
    emit avidStartFrameChanged();
    emit saveHelpTextChanged();
    emit sendHelpTextChanged();
}

bool ConverterModel::canExport() const
{
    // Every refusal with a set open has its reason, so one test serves both.
    return hasSource() && !exportBlocker();
}

std::optional<QString> ConverterModel::exportBlocker() const
{
    if (!m_state.source)
        return std::nullopt;
    if (m_state.isLoadingMedia)
        return tr("The video is still loading \u2014 try again in a moment.");
    const auto startFrameBlocker = [this](const std::optional<qint64> &frame,
                                          const QString &invalid) -> std::optional<QString> {
        if (std::optional<QString> comments = commentsBlocker())
            return comments;
        if (!frame)
            return invalid;
        return std::nullopt;
    };
    switch (m_state.selectedTab) {
    case ExportTab::finalCutPro:
        if (fcpMarkersNeedMedia())
            return tr("Markers on a browser clip need the video \u2014 load it, or switch to a reference timeline.");
        return commentsBlocker();
    case ExportTab::daVinci:
        return startFrameBlocker(davinciStartFrame(),
                                 tr("The DaVinci Resolve start timecode isn't valid at this frame rate."));
    case ExportTab::premiere:
        return startFrameBlocker(premiereStartFrame(),
                                 tr("The Premiere Pro start timecode isn't valid at this frame rate."));
    case ExportTab::avid:
        return startFrameBlocker(avidStartFrame(), tr("The Avid start timecode isn't valid at this frame rate."));
    case ExportTab::subtitles:
        return commentsBlocker();
    case ExportTab::report:
        if (m_report->isBuildingReport())
            return tr("A PDF report is already being generated.");
        return commentsBlocker();
    case ExportTab::webReview: {
        // The page collects new comments, so it needs no included one.
        if (m_webReview->hasUsableVideo())
            return std::nullopt;
        return m_webReview->webReviewLinkPrompt();
    }
    }
    Q_UNREACHABLE();
}

std::optional<QString> ConverterModel::commentsBlocker() const
{
    if (m_editing->includedCommentCount() != 0)
        return std::nullopt;
    if (m_state.source && !m_state.source->comments.isEmpty())
        return tr("No comment is selected for export.");
    return tr("There are no comments to export yet.");
}

std::optional<ConversionBlocker> ConverterModel::conversionBlocker() const
{
    if (fcpMarkersNeedMedia())
        return ConversionBlocker::missingMedia;
    if (m_editing->includedCommentCount() == 0)
        return ConversionBlocker::noCommentSelected;
    return std::nullopt;
}

bool ConverterModel::fcpMarkersNeedMedia() const
{
    return m_state.useBrowserClip && !m_state.media;
}

OutputTarget ConverterModel::browserClipMedia() const
{
    if (m_state.useBrowserClip && m_state.media)
        return OutputTarget::browserClip(*m_state.media);
    return OutputTarget::referenceTimeline();
}

bool ConverterModel::canExportFinalCut() const
{
    return hasSource() && !fcpMarkersNeedMedia() && m_editing->includedCommentCount() != 0 && !m_state.isLoadingMedia;
}

std::optional<qint64> ConverterModel::startFrame(const QString &text) const
{
    // The export source keeps the set's rate.
    const FrameRate &rate = m_state.source ? m_state.source->frameRate : m_state.frameRate;
    return frameFromTimecode(text, rate);
}

std::optional<qint64> ConverterModel::davinciStartFrame() const
{
    return startFrame(m_state.davinciStartTimecodeText);
}

std::optional<qint64> ConverterModel::premiereStartFrame() const
{
    return startFrame(m_state.premiereStartTimecodeText);
}

std::optional<qint64> ConverterModel::avidStartFrame() const
{
    return startFrame(m_state.avidStartTimecodeText);
}

QString ConverterModel::saveHelpText() const
{
    return Model::saveHelpText(m_state.selectedTab);
}

QString ConverterModel::sendHelpText() const
{
    return Model::sendHelpText(m_state.selectedTab);
}

CommentSource ConverterModel::exportSource(const CommentSource &source) const
{
    CommentIndexes included;
    for (const ReviewComment &comment : source.comments) {
        if (!m_editing->excluded().contains(comment.index))
            included.insert(comment.index);
    }
    return source.keeping(included);
}

std::optional<Export> ConverterModel::makeExport(ExportTab tab) const
{
    if (!m_state.source)
        return std::nullopt;
    const CommentSource source = exportSource(*m_state.source);
    if (source.comments.isEmpty())
        return std::nullopt;
    const ModelState &s = m_state;
    const IncludeCommenter commenter = s.includeCommenter ? IncludeCommenter::yes : IncludeCommenter::no;
    switch (tab) {
    case ExportTab::finalCutPro: {
        if (!canExportFinalCut())
            return std::nullopt;
        const std::optional<QString> &location = m_library->libraryLocation();
        const std::optional<QUrl> library = location ? std::optional<QUrl>(QUrl::fromLocalFile(*location)) : std::nullopt;
        // Titles belong to the reference timeline; a browser clip never carries them.
        const AddTitles titles = !s.useBrowserClip && s.includeTitles ? AddTitles::yes : AddTitles::no;
        const QString text = FCPXMLBuilder::build({source}, s.markerType, browserClipMedia(), library,
                                                  m_library->effectiveEventName(), s.clipSuffix, commenter, titles);
        return Export::of(ExportDocument::fcpxml(text), commentMarkersFileName(source));
    }
    case ExportTab::daVinci: {
        const std::optional<qint64> start = davinciStartFrame();
        if (!start)
            return std::nullopt;
        const QString text = EDLBuilder::build(source, commenter, s.davinciColor, *start);
        return Export::of(ExportDocument::edl(text), commentMarkersFileName(source));
    }
    case ExportTab::premiere: {
        const std::optional<qint64> start = premiereStartFrame();
        if (!start)
            return std::nullopt;
        const QString text = premiereXML(source, s.premiereSequenceName, commenter, s.premiereStartTimecodeText,
                                         *start, s.media);
        return Export::of(ExportDocument::premiere(text), premiereMarkersFileName(source));
    }
    case ExportTab::avid: {
        const std::optional<qint64> start = avidStartFrame();
        if (!start)
            return std::nullopt;
        const QString text = AvidTXTBuilder::build(source, s.avidColor, s.avidTrack, *start);
        return Export::of(ExportDocument::avid(text), avidLocatorsFileName(source));
    }
    case ExportTab::subtitles: {
        const QString text = SRTBuilder::build(source, commenter, static_cast<double>(s.subtitleDuration));
        return Export::of(ExportDocument::srt(text), subtitlesFileName(source));
    }
    case ExportTab::report:
    case ExportTab::webReview:
        // Their files come from the report job and the web page builder.
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

void ConverterModel::exportCurrentTab()
{
    if (!canExport()) {
        if (const std::optional<QString> blocker = exportBlocker())
            presentCannotExportAlert(*blocker);
        return;
    }
    switch (m_state.selectedTab) {
    case ExportTab::finalCutPro:
    case ExportTab::daVinci:
    case ExportTab::premiere:
    case ExportTab::avid:
    case ExportTab::subtitles:
        if (const std::optional<Export> exported = makeExport(m_state.selectedTab))
            presentExportPanel(*exported);
        return;
    case ExportTab::report:
        m_report->buildReportForExport([this](std::optional<QByteArray> data, QString name) {
            presentReportExport(data, name);
        });
        return;
    case ExportTab::webReview:
        if (const std::optional<Export> exported = m_webReview->makeWebReviewExport())
            presentExportPanel(*exported);
        return;
    }
}

void ConverterModel::presentCannotExportAlert(const QString &blocker)
{
    const AlertRequest alert{tr("Can't export yet"), blocker, {AlertButton{tr("OK"), AlertButton::Role::accept}}};
    showAlert(alert, [](ConverterModel &, qsizetype) {});
}

std::optional<CommentSource> ConverterModel::exportedComments() const
{
    if (!m_state.source)
        return std::nullopt;
    return exportSource(*m_state.source);
}
