#include "model/convertermodel.h"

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
