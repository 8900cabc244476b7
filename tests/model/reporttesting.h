#pragma once

// The tests' way to put the report job in a state only its own job would reach. The report job
// names this struct as a friend; nothing outside the tests uses it.

#include "model/convertermodel.h"
#include "model/reportjob.h"

struct ReportTesting {
    static void setReportPreview(ConverterModel &model, const QImage &value) { model.report().setReportPreview(value); }
    static void setReportPreviewPages(ConverterModel &model, qint64 value) { model.report().setReportPreviewPages(value); }
    static void setIsBuildingReport(ConverterModel &model, bool value) { model.report().setIsBuildingReport(value); }
    static void setIsPreviewingReport(ConverterModel &model, bool value) { model.report().setIsPreviewingReport(value); }
};
