/*
 * Makes the PDF report in a background job and hands the result to the preview and to callers
 * waiting for an export or a share. A changed setting goes through invalidateReport, which drops
 * the finished report and starts another generation if the preview is shown or an export is
 * pending. A generation works on a snapshot of its input, and finishReportGeneration accepts the
 * bytes only if that snapshot still matches. The shared m_generationID ties progress, results and
 * waiters to one generation: replacing it makes late results void and sends waiters round again.
 * endReportGeneration then answers, retries or drops the waiters.
 */
#include "model/reportjob.h"

#include "export/exportfilename.h"
#include "model/assignment.h"
#include "model/documentfiles.h"
#include "model/exporttabs.h"
#include "model/jobs.h"
#include "model/messagecenter.h"
#include "model/modelinputs.h"
#include "model/storedsettings.h"
#include "platform/modules.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace Model {

namespace {

constexpr int reportStillPixelSize = 480;
constexpr double reportStillQuality = 0.72;
/// Points; the thumbnail is drawn twice as wide.
constexpr qreal reportThumbnailWidth = 150;

/// The stills in the builder's form: each JPEG with the pixel size it was encoded at.
QHash<qint64, PDFReportBuilder::Still> builderStills(const Media::Stills &stills)
{
    QHash<qint64, PDFReportBuilder::Still> converted;
    for (auto it = stills.cbegin(); it != stills.cend(); ++it) {
        // A still whose size can't be read from its JPEG data is left out, so each converted entry
        // has a size.
        if (const std::optional<QSizeF> size = Media::jpegPixelSize(it.value()))
            converted.insert(it.key(), PDFReportBuilder::Still{it.value(), size->toSize()});
    }
    return converted;
}

/// The report's first page through the PDF module, opened by the first report; none when the
/// module cannot be opened (the loader says why), and the preview goes without a picture.
std::optional<PDFReportBuilder::Thumbnail> firstPageThumbnail(const QByteArray &pdf, qreal width)
{
    // The lookup runs once and its outcome is kept, a null one included, so a module that failed
    // to open is not tried again by later reports.
    static auto *const draw = Platform::moduleFunction<decltype(vellumarFirstPageThumbnail)>(
        u"vellumar_pdfthumbnail"_qs, "vellumarFirstPageThumbnail");
    PDFReportBuilder::Thumbnail thumbnail;
    if (!draw || !draw(pdf, width, thumbnail))
        return std::nullopt;
    return thumbnail;
}

// Two comments on one frame need one still. The sort comes first because std::unique drops only
// adjacent repeats: 40, 12, 40 becomes 12, 40, 40 and then 12, 40.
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

ReportJob::ReportJob(const ModelInputs &inputs, const MediaBackend *media, ReportSources sources, Jobs &jobs,
                     MessageCenter &messages, Platform::TemporaryFiles &files, QObject *parent)
    : QObject(parent), m_inputs(inputs), m_media(media), m_sources(std::move(sources)), m_jobs(jobs),
      m_messages(messages), m_files(files)
{
    // Plain initial stores: no handler runs and nothing is written.
    using namespace StoredSettings;
    const Platform::SettingsStore::Reads read = inputs.settings.reads();
    const std::optional<QString> pageSize = text(read.value(reportPageSizeKey));
    // Stored text that names no known page size is treated like a missing entry, and the locale
    // decides.
    const std::optional<PDFReportBuilder::PageSize> stored =
        pageSize ? PDFReportBuilder::PageSize::fromRawValue(*pageSize) : std::nullopt;
    m_pageSize = stored.value_or(defaultPageSize(inputs.locale));
    m_includesStills = boolean(read.value(reportIncludesStillsKey)).value_or(m_includesStills);
}

void ReportJob::setReportTitle(const QString &value)
{
    assign(*this, m_title, value, &ReportJob::reportTitleChanged);
    invalidateReport();
}

void ReportJob::setReportPageSize(PDFReportBuilder::PageSize value)
{
    // The member is set before invalidateReport, which may start a generation at once and reads
    // the page size through makeReportInput.
    assign(*this, m_pageSize, value, &ReportJob::reportPageSizeChanged);
    m_inputs.settings.setValue(StoredSettings::reportPageSizeKey, value.rawValue());
    invalidateReport();
}

void ReportJob::setReportIncludesStills(bool value)
{
    assign(*this, m_includesStills, value, &ReportJob::reportIncludesStillsChanged);
    m_inputs.settings.setValue(StoredSettings::reportIncludesStillsKey, value);
    invalidateReport();
}

void ReportJob::setReportPreview(const QImage &value)
{
    assign(*this, m_preview, value, &ReportJob::reportPreviewChanged);
}

void ReportJob::setReportPreviewPages(qint64 value)
{
    assign(*this, m_previewPages, value, &ReportJob::reportPreviewPagesChanged);
}

void ReportJob::setIsPreviewingReport(bool value)
{
    assign(*this, m_isPreviewing, value, &ReportJob::isPreviewingReportChanged);
}

void ReportJob::setReportPreviewFileURL(const std::optional<QString> &value)
{
    assign(*this, m_previewFileURL, value, &ReportJob::reportPreviewFileURLChanged);
}

void ReportJob::setIsBuildingReport(bool value)
{
    assign(*this, m_isBuilding, value, &ReportJob::isBuildingReportChanged);
}

void ReportJob::setReportProgress(double value)
{
    assign(*this, m_progress, value, &ReportJob::reportProgressChanged);
}

std::optional<ReportInput> ReportJob::makeReportInput() const
{
    std::optional<CommentSource> comments = m_sources.exportedComments();
    if (!comments || comments->comments.isEmpty())
        return std::nullopt;
    ReportInput input;
    input.source = std::move(*comments);
    if (m_includesStills)
        input.mediaPath = m_sources.mediaPath();
    // Trimmed here, so titles that differ only in outer spaces give the same title in the input.
    input.title = m_title.trimmed();
    input.pageSize = m_pageSize;
    input.includeCommenter = m_sources.includeCommenter() ? IncludeCommenter::yes : IncludeCommenter::no;
    return input;
}

void ReportJob::invalidateReport()
{
    // Replaced before anything else, so progress and results still on their way from the old
    // generation no longer match.
    m_generationID = QUuid::createUuid();
    // Asked before the cancel, so the answer is about the generation being stopped.
    const bool wasRunning = m_jobs.isRunning(JobKind::reportGeneration);
    m_jobs.cancel(JobKind::reportGeneration);
    m_artifact.reset();
    setReportPreview({});
    setReportPreviewPages(0);
    setReportPreviewFileURL(std::nullopt);
    setReportProgress(0);
    if (wasRunning)
        endReportGeneration(std::nullopt);
    else
        setIsPreviewingReport(false);
    // A waiter retried just above may already have started a generation; this call then finds it
    // running and returns.
    if (m_sources.previewShown() || m_isBuilding)
        startReportGeneration();
}

// Returns silently when there is no input, so a caller that needs an answer has to check
// afterwards whether the job is running.
void ReportJob::startReportGeneration()
{
    if (m_artifact || m_jobs.isRunning(JobKind::reportGeneration))
        return;
    const std::optional<ReportInput> input = makeReportInput();
    if (!input)
        return;
    const QUuid id = QUuid::createUuid();
    m_generationID = id;
    setIsPreviewingReport(true);
    setReportProgress(0);

    // The job body uses copies of the backend pointer, the ID and the input. It needs `this` only
    // for the posted progress update, so settings can change while it runs.
    const MediaBackend *backend = m_media;
    m_jobs.start<std::optional<QByteArray>>(
        JobKind::reportGeneration,
        [this, backend, id, input = *input](const JobContext &context) -> std::optional<QByteArray> {
            Media::Stills stills;
            // Without a media path or a backend the stills stay empty and the report is still
            // built.
            if (input.mediaPath && backend) {
                Media::StillJobHooks hooks;
                hooks.progress = [this, &context, id](double share) {
                    context.post([this, id, share] {
                        if (m_generationID == id)
                            setReportProgress(share);
                    });
                };
                hooks.isCancelled = [&context] { return context.isCancelled(); };
                stills = backend->extractStills(QUrl::fromLocalFile(*input.mediaPath), distinctFrames(input.source),
                                                input.source.frameRate.framesPerSecond(), reportStillPixelSize,
                                                reportStillQuality, hooks);
            }
            // A cancelled extraction may have left the stills incomplete, so no report is built
            // from them.
            if (context.isCancelled())
                return std::nullopt;
            PDFReportBuilder::Options options;
            options.title = input.title;
            options.pageSize = input.pageSize;
            options.includeCommenter = input.includeCommenter;
            options.stills = builderStills(stills);
            // The time is taken here and is no part of ReportInput as makeReportInput fills it, so
            // inputs made at different moments can still be equal.
            options.generatedAt = QDateTime::currentDateTime();
            return PDFReportBuilder::build(input.source, options);
        },
        [this, id, input = *input](std::optional<QByteArray> pdf) { finishReportGeneration(id, input, std::move(pdf)); },
        m_inputs.reportPause);
}

void ReportJob::finishReportGeneration(const QUuid &id, const ReportInput &input, std::optional<QByteArray> pdf)
{
    // Nothing needs ending here: whoever replaced the ID while this generation ran has already
    // ended it and dealt with its waiters.
    if (m_generationID != id)
        return;
    if (makeReportInput() != input) {
        // Superseded without an invalidation: the waiters start over on the input of now.
        m_generationID = QUuid::createUuid();
        // The waiters carry the ID just replaced, so this call retries them instead of answering
        // none.
        endReportGeneration(std::nullopt);
        return;
    }
    // The ID is kept here, so the waiters are answered with none rather than retried, and a build
    // that fails each time cannot loop.
    if (!pdf) {
        m_messages.setErrorMessage(tr("The PDF report couldn't be generated."));
        endReportGeneration(std::nullopt);
        return;
    }
    const QString name = reviewNotesFileName(input.source);
    const Platform::TemporaryFiles::Folder folder = m_files.freshFolder(reportPreviewArea());
    // The preview file is also the one shared. An export writes the bytes to the file the user
    // chose, so a preview folder that takes no file stops only the preview and the share.
    QString path = QDir(folder.path.value_or(QString())).filePath(sharedFileName(name) + u".pdf"_qs);
    std::optional<QString> failure =
        folder.path ? writeFileAtomically(path, *pdf, FileAccess::ownerOnly) : folder.failure;
    // The cleared path marks the artifact as having no file to share, while its bytes stay usable
    // for an export.
    if (failure) {
        path.clear();
        // Said here only for the preview itself: an export goes on to its own file, and a share
        // gives this reason when it finds no copy to share.
        if (m_waiters.empty())
            m_messages.setErrorMessage(tr("The file couldn't be prepared for sharing: %1").arg(*failure));
    }
    // The local copy is what the waiters get. A waiter's callback may change a setting and so
    // reset m_artifact while endReportGeneration is still passing the result on.
    const ReportArtifact artifact{input, *pdf, path, name, failure.value_or(QString())};
    m_artifact = artifact;
    if (const std::optional<PDFReportBuilder::Thumbnail> thumbnail =
            firstPageThumbnail(*pdf, reportThumbnailWidth)) {
        setReportPreview(thumbnail->image);
        setReportPreviewPages(thumbnail->pageCount);
    }
    if (!path.isEmpty())
        setReportPreviewFileURL(path);
    setReportProgress(1);
    endReportGeneration(artifact);
}

// The waiters are moved out of m_waiters before the loop because a retry may add a new one to that
// list, which would upset an iteration over it.
void ReportJob::endReportGeneration(const std::optional<ReportArtifact> &result)
{
    setIsPreviewingReport(false);
    // Every waiter hears of every end, so none waits for a generation that will never answer.
    std::vector<ReportWaiter> waiters = std::exchange(m_waiters, {});
    for (ReportWaiter &waiter : waiters) {
        if (!waiter.wanted())
            continue;
        // The ID is compared afresh for each waiter. If a waiter holds A and an invalidation has
        // made the current ID B, it is asked to start over; if an earlier callback in this loop
        // changes a setting, the remaining waiters are retried too.
        if (waiter.generationID == m_generationID)
            waiter.done(result);
        else
            reportArtifactForExport(std::move(waiter.wanted), std::move(waiter.done));
    }
}

// May call `done` before it returns, when the report is ready or none can be made, so callers must
// have their state set up beforehand.
void ReportJob::reportArtifactForExport(std::function<bool()> wanted,
                                        std::function<void(std::optional<ReportArtifact>)> done)
{
    if (!wanted())
        return;
    const std::optional<ReportInput> input = makeReportInput();
    if (!input) {
        done(std::nullopt);
        return;
    }
    if (m_artifact && m_artifact->input == *input) {
        done(m_artifact);
        return;
    }
    startReportGeneration();
    // With no generation running nothing would ever answer a waiter, so it is told none now.
    if (!m_jobs.isRunning(JobKind::reportGeneration)) {
        done(std::nullopt);
        return;
    }
    // The ID belongs to the generation now running, whether this call started it or joined it, so
    // several waiters can share one build.
    m_waiters.push_back({m_generationID, std::move(wanted), std::move(done)});
}

void ReportJob::cancelReportBuild()
{
    // The ticket moves on before the waiters are visited. An export waiting with ticket 3 then
    // sees 4, is no longer wanted and is dropped; otherwise its outdated generation ID would make
    // it start a new build. Its completion is not called, so the building flag is cleared here. A
    // finished report in m_artifact is kept.
    ++m_buildTicket;
    m_jobs.cancel(JobKind::reportExportBuild);
    setIsBuildingReport(false);
    m_generationID = QUuid::createUuid();
    const bool wasRunning = m_jobs.isRunning(JobKind::reportGeneration);
    m_jobs.cancel(JobKind::reportGeneration);
    setReportProgress(0);
    if (wasRunning)
        endReportGeneration(std::nullopt);
    else
        setIsPreviewingReport(false);
}

void ReportJob::buildReportForExport(std::function<void(std::optional<QByteArray>, QString)> completion)
{
    if (!makeReportInput() || m_isBuilding)
        return;
    // Set before the request below, which may answer at once and clear the flag; set afterwards,
    // it would stay true.
    setIsBuildingReport(true);
    m_messages.setStatusMessage(std::nullopt);
    const quint64 ticket = ++m_buildTicket;
    reportArtifactForExport([this, ticket] { return m_buildTicket == ticket; },
                            [this, completion = std::move(completion)](std::optional<ReportArtifact> artifact) {
                                // Cleared before the completion runs, so the completion itself may
                                // start another build.
                                setIsBuildingReport(false);
                                if (artifact)
                                    completion(artifact->data, artifact->name);
                                else
                                    completion(std::nullopt, tr("Report"));
                            });
}

void ReportJob::clearForNewReview()
{
    // The build is stopped first, so the invalidation made by setReportTitle finds no export
    // pending and restarts only for a shown preview.
    cancelReportBuild();
    setReportTitle({});
    setReportPreview({});
    setReportPreviewPages(0);
}

} // namespace Model
