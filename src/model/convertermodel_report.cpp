#include "model/convertermodel.h"

using namespace Model;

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

void ConverterModel::invalidateReport()
{
    m_state.reportArtifact.reset();
}

void ConverterModel::startReportGeneration() {}

void ConverterModel::cancelReportBuild()
{
    m_jobs.cancel(JobKind::reportExportBuild);
    m_jobs.cancel(JobKind::reportGeneration);
    m_state.reportGenerationID = QUuid::createUuid();
    setIsBuildingReport(false);
    setIsPreviewingReport(false);
    setReportProgress(0);
}

void ConverterModel::buildReportForExport(
    std::function<void(ConverterModel &, std::optional<QByteArray>, QString)> completion)
{
    Q_UNUSED(completion);
}
