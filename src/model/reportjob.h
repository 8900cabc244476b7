#pragma once

#include "export/pdfreportbuilder.h"
#include "model/modeltypes.h"
#include "review/reviewcomment.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

struct ReportTesting;

namespace Platform {
class TemporaryFiles;
}

namespace Model {

class Jobs;
class MediaBackend;
class MessageCenter;
struct ModelInputs;

/// What the report is made of besides its own settings; the areas that own it answer.
struct ReportSources {
    /// The open set with only the comments going out, as an export takes it; none without a set.
    std::function<std::optional<CommentSource>()> exportedComments;
    /// The loaded video's local file; none without a video.
    std::function<std::optional<QString>()> mediaPath;
    std::function<bool()> includeCommenter;
    /// The report tab is selected: its preview is kept made.
    std::function<bool()> previewShown;
};

/// The PDF report: its three settings, the preview generated in the background after a short
/// pause, and the build an export or a share waits for. A change of any input throws the built
/// report away.
class ReportJob final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString reportTitle READ reportTitle WRITE setReportTitle NOTIFY reportTitleChanged)
    Q_PROPERTY(PDFReportBuilder::PageSize reportPageSize READ reportPageSize WRITE setReportPageSize NOTIFY reportPageSizeChanged)
    Q_PROPERTY(bool reportIncludesStills READ reportIncludesStills WRITE setReportIncludesStills NOTIFY reportIncludesStillsChanged)
    Q_PROPERTY(QImage reportPreview READ reportPreview NOTIFY reportPreviewChanged)
    Q_PROPERTY(qint64 reportPreviewPages READ reportPreviewPages NOTIFY reportPreviewPagesChanged)
    Q_PROPERTY(bool isPreviewingReport READ isPreviewingReport NOTIFY isPreviewingReportChanged)
    Q_PROPERTY(std::optional<QString> reportPreviewFileURL READ reportPreviewFileURL NOTIFY reportPreviewFileURLChanged)
    Q_PROPERTY(bool isBuildingReport READ isBuildingReport NOTIFY isBuildingReportChanged)
    Q_PROPERTY(double reportProgress READ reportProgress NOTIFY reportProgressChanged)

public:
    /// Reads the stored page size and stills choice; the inputs, jobs, messages and files must
    /// outlive it.
    ReportJob(const ModelInputs &inputs, const MediaBackend *media, ReportSources sources, Jobs &jobs,
              MessageCenter &messages, Platform::TemporaryFiles &files, QObject *parent = nullptr);

    [[nodiscard]] const QString &reportTitle() const { return m_title; }
    [[nodiscard]] PDFReportBuilder::PageSize reportPageSize() const { return m_pageSize; }
    [[nodiscard]] bool reportIncludesStills() const { return m_includesStills; }
    /// Null while there is no preview.
    [[nodiscard]] const QImage &reportPreview() const { return m_preview; }
    [[nodiscard]] qint64 reportPreviewPages() const { return m_previewPages; }
    [[nodiscard]] bool isPreviewingReport() const { return m_isPreviewing; }
    [[nodiscard]] const std::optional<QString> &reportPreviewFileURL() const { return m_previewFileURL; }
    [[nodiscard]] bool isBuildingReport() const { return m_isBuilding; }
    [[nodiscard]] double reportProgress() const { return m_progress; }
    // Bookkeeping, notifying nobody.
    [[nodiscard]] const std::optional<ReportArtifact> &reportArtifact() const { return m_artifact; }
    [[nodiscard]] const QUuid &reportGenerationID() const { return m_generationID; }

    void setReportTitle(const QString &value);
    void setReportPageSize(PDFReportBuilder::PageSize value);
    void setReportIncludesStills(bool value);

    /// Throws the built report away.
    void invalidateReport();
    /// Starts a report generation unless a report exists or one is running.
    void startReportGeneration();
    /// Stops the report's export build and generation.
    void cancelReportBuild();
    /// Builds the report for an export, then calls `completion` with its bytes (none without
    /// a report) and its file name; never calls it without an input or while a build runs.
    void buildReportForExport(std::function<void(std::optional<QByteArray>, QString)> completion);
    /// What a report built now would be made of; none without an included comment.
    [[nodiscard]] std::optional<ReportInput> makeReportInput() const;
    /// Answers with the current report, waiting for a generation when needed, or none.
    /// `wanted` is asked before each answer or retry; a waiter no longer wanted is dropped.
    void reportArtifactForExport(std::function<bool()> wanted, std::function<void(std::optional<ReportArtifact>)> done);
    /// A review is replaced: the build stops, the title and the preview go.
    void clearForNewReview();

signals:
    void reportTitleChanged();
    void reportPageSizeChanged();
    void reportIncludesStillsChanged();
    void reportPreviewChanged();
    void reportPreviewPagesChanged();
    void isPreviewingReportChanged();
    void reportPreviewFileURLChanged();
    void isBuildingReportChanged();
    void reportProgressChanged();

private:
    friend struct ::ReportTesting;

    void setReportPreview(const QImage &value);
    void setReportPreviewPages(qint64 value);
    void setIsPreviewingReport(bool value);
    void setReportPreviewFileURL(const std::optional<QString> &value);
    void setIsBuildingReport(bool value);
    void setReportProgress(double value);

    /// Ends the current generation and answers or restarts every waiter.
    void endReportGeneration(const std::optional<ReportArtifact> &result);
    void finishReportGeneration(const QUuid &id, const ReportInput &input, std::optional<QByteArray> pdf);

    const ModelInputs &m_inputs;
    const MediaBackend *m_media;
    ReportSources m_sources;
    Jobs &m_jobs;
    MessageCenter &m_messages;
    Platform::TemporaryFiles &m_files;

    QString m_title;
    PDFReportBuilder::PageSize m_pageSize = PDFReportBuilder::PageSize::a4;
    bool m_includesStills = true;
    QImage m_preview;
    qint64 m_previewPages = 0;
    bool m_isPreviewing = false;
    std::optional<QString> m_previewFileURL;
    bool m_isBuilding = false;
    double m_progress = 0;
    std::optional<ReportArtifact> m_artifact;
    QUuid m_generationID = QUuid::createUuid();

    struct ReportWaiter {
        QUuid generationID;
        std::function<bool()> wanted;
        std::function<void(std::optional<ReportArtifact>)> done;
    };
    std::vector<ReportWaiter> m_waiters;
    /// Taken afresh by every export build and its cancel; an older build's answer is dropped.
    quint64 m_buildTicket = 0;
};

} // namespace Model
