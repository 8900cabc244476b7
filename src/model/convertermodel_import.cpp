#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::setFileName(const std::optional<QString> &value)
{
    assign(m_state.fileName, value, &ConverterModel::fileNameChanged);
}

void ConverterModel::setFileData(const std::optional<QByteArray> &value)
{
    assign(m_state.fileData, value, &ConverterModel::fileDataChanged);
}

void ConverterModel::setOrigin(Model::Origin value)
{
    assign(m_state.origin, value, &ConverterModel::originChanged);
}

void ConverterModel::setActivePicker(const std::optional<Model::FilePickerKind> &value)
{
    assign(m_state.activePicker, value, &ConverterModel::activePickerChanged);
    // The completion still needs the kind after the importer has cleared the request.
    if (value)
        m_state.pendingPicker = value;
}

void ConverterModel::setFrameRate(const FrameRate &value)
{
    assign(m_state.frameRate, value, &ConverterModel::frameRateChanged);
    reparseCommentExport();
}

void ConverterModel::setDurationFramesText(const QString &value)
{
    assign(m_state.durationFramesText, value, &ConverterModel::durationFramesTextChanged);
    reparseCommentExport();
}

void ConverterModel::setCsvColumnMapping(const std::optional<CommentParser::CSVColumnMapping> &value)
{
    assign(m_state.csvColumnMapping, value, &ConverterModel::csvColumnMappingChanged);
    reparseCommentExport();
}

void ConverterModel::setCsvPreview(const std::optional<CommentParser::CSVPreview> &value)
{
    assign(m_state.csvPreview, value, &ConverterModel::csvPreviewChanged);
}

void ConverterModel::setIsChoosingCSVColumns(bool value)
{
    assign(m_state.isChoosingCSVColumns, value, &ConverterModel::isChoosingCSVColumnsChanged);
}

void ConverterModel::setPendingCSVMapping(const Model::PendingCSVMapping &value)
{
    assign(m_state.pendingCSVMapping, value, &ConverterModel::pendingCSVMappingChanged);
}

void ConverterModel::reparseCommentExport()
{
    // Nothing imported: no base set, and the visible set follows.
    if (m_state.origin == Origin::empty) {
        setBaseSource(std::nullopt);
        rebuildSource();
    }
}
