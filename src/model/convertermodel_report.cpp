/*
 * Builds the PDF review report on a background job, previews its first page and hands the finished
 * artifact to exports and shares. A request enters through reportArtifactForExport, which answers
 * from the kept artifact or starts a generation and queues a waiter; the job's PDF goes to
 * finishReportGeneration, and endReportGeneration answers the waiters. reportGenerationID ties
 * these steps together: a result or progress value with another id is dropped. Whatever stops a
 * running generation must therefore set a new id and then call endReportGeneration, or its waiters
 * stay queued.
 */
#include "model/convertermodel.h"

#include "export/exportfilename.h"
#include "model/documentfiles.h"

#include <QDir>

#include <algorithm>
#include <utility>

using namespace Model;

namespace {

constexpr int reportStillPixelSize = 480;
constexpr double reportStillQuality = 0.72;
/// Points; the thumbnail is drawn twice as wide.
constexpr qreal reportThumbnailWidth = 150;

/// The stills in the builder's form: each JPEG with the pixel size it was encoded at.
QHash<qint64, PDFReportBuilder::Still> builderStills(const Media::Stills &stills)
{
    // A JPEG whose size can't be read is left out; the report is made without that still.
    QHash<qint64, PDFReportBuilder::Still> converted;
    for (auto it = stills.cbegin(); it != stills.cend(); ++it) {
        if (const std::optional<QSizeF> size = Media::jpegPixelSize(it.value()))
            converted.insert(it.key(), PDFReportBuilder::Still{it.value(), size->toSize()});
    }
    return converted;
}

// Several comments may sit on one frame, but its still is needed once: frames 40, 12, 40 give 12,
// 40. The sort has to come first, as std::unique drops only equal neighbours.
QList<qint64> distinctFrames(const CommentSource &source)
{
    QList<qint64> frames;
    for (const ReviewComment &comment : source.comments)
        frames.append(comment.frame);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

} // namespace

void ConverterModel::setReportTitle(const QString &value)
{
    assign(m_state.reportTitle, value, &ConverterModel::reportTitleChanged);
    invalidateReport();
}

void ConverterModel::setReportPreview(const QImage &value)
{
    assign(m_state.reportPreview, value, &ConverterModel::reportPreviewChanged);
}

void ConverterModel::setReportPreviewPages(qint64 value)
{
    assign(m_state.reportPreviewPages, value, &ConverterModel::reportPreviewPagesChanged);
}

void ConverterModel::setIsPreviewingReport(bool value)
{
    assign(m_state.isPreviewingReport, value, &ConverterModel::isPreviewingReportChanged);
}

void ConverterModel::setReportPreviewFileURL(const std::optional<QString> &value)
{
    assign(m_state.reportPreviewFileURL, value, &ConverterModel::reportPreviewFileURLChanged);
}

void ConverterModel::setIsBuildingReport(bool value)
{
    assign(m_state.isBuildingReport, value, &ConverterModel::isBuildingReportChanged);
}

void ConverterModel::setReportProgress(double value)
{
    assign(m_state.reportProgress, value, &ConverterModel::reportProgressChanged);
}

// The snapshot serves twice: the worker reads it instead of the live model, and a finished PDF
// counts as current only while a new snapshot equals it. A setting that changes the PDF must
// therefore be part of it. With no source, or no comments left in the exported one, there is
// nothing to report.
std::optional<ReportInput> ConverterModel::makeReportInput() const
{
    if (!m_state.source)
        return std::nullopt;
    ReportInput input;
    input.source = exportSource(*m_state.source);
    if (input.source.comments.isEmpty())
        return std::nullopt;
    if (m_state.reportIncludesStills && m_state.media)
        input.mediaPath = m_state.media->url.toLocalFile();
    input.title = m_state.reportTitle.trimmed();
    input.pageSize = m_state.reportPageSize;
    input.includeCommenter = m_state.includeCommenter ? IncludeCommenter::yes : IncludeCommenter::no;
    return input;
}

void ConverterModel::invalidateReport()
{
    // Changed before the cancel, so that progress or a result already on its way from the old job
    // no longer matches and is ignored.
    m_state.reportGenerationID = QUuid::createUuid();
    const bool wasRunning = m_jobs.isRunning(JobKind::reportGeneration);
    m_jobs.cancel(JobKind::reportGeneration);
    m_state.reportArtifact.reset();
    setReportPreview({});
    setReportPreviewPages(0);
    setReportPreviewFileURL(std::nullopt);
    setReportProgress(0);
    // Waiters hold the old id, which no longer matches, so they aren't told of a failure but ask
    // again with the input of now.
    if (wasRunning)
        endReportGeneration(std::nullopt);
    else
        setIsPreviewingReport(false);
    // Without the report tab or an export waiting, the next report is left until something asks.
    // If a waiter above has restarted the job already, the call returns at once.
    if (m_state.selectedTab == ExportTab::report || m_state.isBuildingReport)
        startReportGeneration();
}

void ConverterModel::startReportGeneration()
{
    if (m_state.reportArtifact || m_jobs.isRunning(JobKind::reportGeneration))
        return;
    const std::optional<ReportInput> input = makeReportInput();
    if (!input)
        return;
    const QUuid id = QUuid::createUuid();
    m_state.reportGenerationID = id;
    setIsPreviewingReport(true);
    setReportProgress(0);

    const MediaBackend *backend = m_seams.media;
    // The worker reads its captured input and its context; model state is touched only in the
    // closure given to context.post and in the finishing callback.
    m_jobs.start<std::optional<QByteArray>>(
        JobKind::reportGeneration,
        [this, backend, id, input = *input](const JobContext &context) -> std::optional<QByteArray> {
            Media::Stills stills;
            if (input.mediaPath && backend) {
                Media::StillJobHooks hooks;
                hooks.progress = [this, &context, id](double share) {
                    context.post([this, id, share] {
                        if (m_state.reportGenerationID == id)
                            setReportProgress(share);
                    });
                };
                hooks.isCancelled = [&context] { return context.isCancelled(); };
                stills = backend->extractStills(QUrl::fromLocalFile(*input.mediaPath), distinctFrames(input.source),
                                                input.source.frameRate.framesPerSecond(), reportStillPixelSize,
                                                reportStillQuality, hooks);
            }
            // A cancelled extraction may return with only part of the stills, so no PDF is built
            // from them.
            if (context.isCancelled())
                return std::nullopt;
            PDFReportBuilder::Options options;
            options.title = input.title;
            options.pageSize = input.pageSize;
            options.includeCommenter = input.includeCommenter;
            options.stills = builderStills(stills);
            options.generatedAt = QDateTime::currentDateTime();
            return PDFReportBuilder::build(input.source, options);
        },
        [this, id, input = *input](std::optional<QByteArray> pdf) { finishReportGeneration(id, input, std::move(pdf)); },
        m_inputs.reportPause);
}

// A foreign id just returns, because whoever changed it has already ended that generation; every
// other way out ends it here, so that the preview flag falls and the waiters hear.
void ConverterModel::finishReportGeneration(const QUuid &id, const ReportInput &input, std::optional<QByteArray> pdf)
{
    if (m_state.reportGenerationID != id)
        return;
    // Also true when there is no input any more, for example after the last comment went: an empty
    // optional never equals a value.
    if (makeReportInput() != input) {
        // Superseded without an invalidation: the waiters start over on the input of now.
        m_state.reportGenerationID = QUuid::createUuid();
        endReportGeneration(std::nullopt);
        return;
    }
    if (!pdf) {
        setErrorMessage(tr("The PDF report couldn't be generated."));
        endReportGeneration(std::nullopt);
        return;
    }
    const QString name = reviewNotesFileName(input.source);
    const Platform::TemporaryFiles::Folder folder = m_temporaryFiles.freshFolder(reportPreviewArea());
    // The preview file is also the one shared.
    const QString path = QDir(folder.path.value_or(QString())).filePath(sharedFileName(name) + u".pdf"_qs);
    const std::optional<QString> failure =
        folder.path ? writeFileAtomically(path, *pdf, FileAccess::ownerOnly) : folder.failure;
    if (failure) {
        setErrorMessage(tr("The file couldn't be prepared for sharing: %1").arg(*failure));
        endReportGeneration(std::nullopt);
        return;
    }
    const ReportArtifact artifact{input, *pdf, path, name};
    m_state.reportArtifact = artifact;
    // A thumbnail that can't be drawn is no failure: the report is finished without a preview
    // image.
    if (const std::optional<PDFReportBuilder::Thumbnail> thumbnail =
            PDFReportBuilder::firstPageThumbnail(*pdf, reportThumbnailWidth)) {
        setReportPreview(thumbnail->image);
        setReportPreviewPages(thumbnail->pageCount);
    }
    setReportPreviewFileURL(path);
    setReportProgress(1);
    endReportGeneration(artifact);
}

void ConverterModel::endReportGeneration(const std::optional<ReportArtifact> &result)
{
    setIsPreviewingReport(false);
    // Every waiter hears of every end, so none waits for a generation that will never answer.
    std::vector<ReportWaiter> waiters = std::exchange(m_reportWaiters, {});
    // The loop runs over a list taken out of the member, since asking again may add a new waiter
    // to m_reportWaiters meanwhile.
    for (ReportWaiter &waiter : waiters) {
        if (!waiter.wanted())
            continue;
        // Equal ids mean the waiter's own generation ended, so it gets the result, a failure
        // included. Otherwise that generation was replaced: a waiter of A, when a new title has
        // set id B, asks again.
        if (waiter.generationID == m_state.reportGenerationID)
            waiter.done(result);
        else
            reportArtifactForExport(std::move(waiter.wanted), std::move(waiter.done));
    }
}

// Calls done at once when the answer is known, else when the generation ends; if wanted returns
// false by then, done is not called at all.
void ConverterModel::reportArtifactForExport(std::function<bool()> wanted,
                                             std::function<void(std::optional<ReportArtifact>)> done)
{
    if (!wanted())
        return;
    const std::optional<ReportInput> input = makeReportInput();
    if (!input) {
        done(std::nullopt);
        return;
    }
    if (m_state.reportArtifact && m_state.reportArtifact->input == *input) {
        done(m_state.reportArtifact);
        return;
    }
    startReportGeneration();
    if (!m_jobs.isRunning(JobKind::reportGeneration)) {
        done(std::nullopt);
        return;
    }
    // The id is read after the start, which may have set a new one; if a job was already running,
    // the waiter joins that one under its id.
    m_reportWaiters.push_back({m_state.reportGenerationID, std::move(wanted), std::move(done)});
}

void ConverterModel::cancelReportBuild()
{
    // Raised first, so that the waiter of the export build is no longer wanted and is skipped
    // below. A share waiting for the same report has its own ticket and asks again.
    ++m_reportBuildTicket;
    m_jobs.cancel(JobKind::reportExportBuild);
    setIsBuildingReport(false);
    m_state.reportGenerationID = QUuid::createUuid();
    const bool wasRunning = m_jobs.isRunning(JobKind::reportGeneration);
    m_jobs.cancel(JobKind::reportGeneration);
    setReportProgress(0);
    if (wasRunning)
        endReportGeneration(std::nullopt);
    else
        setIsPreviewingReport(false);
}

// completion gets the PDF and its name, or no data after a failure; it is not called when there is
// nothing to report, a build is already running or the build is cancelled.
void ConverterModel::buildReportForExport(
    std::function<void(ConverterModel &, std::optional<QByteArray>, QString)> completion)
{
    if (!makeReportInput() || m_state.isBuildingReport)
        return;
    setIsBuildingReport(true);
    setStatusMessage(std::nullopt);
    const quint64 ticket = ++m_reportBuildTicket;
    reportArtifactForExport([this, ticket] { return m_reportBuildTicket == ticket; },
                            [this, completion = std::move(completion)](std::optional<ReportArtifact> artifact) {
                                setIsBuildingReport(false);
                                if (artifact)
                                    completion(*this, artifact->data, artifact->name);
                                else
                                    completion(*this, std::nullopt, tr("Report"));
                            });
}
