#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::setDocumentURL(const std::optional<QString> &value)
{
    if (assign(m_state.documentURL, value, &ConverterModel::documentURLChanged))
        emit documentNameChanged();
}
