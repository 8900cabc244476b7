/*
 * Keeps the error, the status, the success notice and the dismissed warnings, and announces their
 * changes. The warnings themselves stay in the open set; dismissing them only adds their texts to
 * a separate set, which visibleWarnings passes along with them. An empty optional clears a
 * message.
 */
#include "model/convertermodel.h"

#include "model/messages.h"

using namespace Model;

QStringList ConverterModel::visibleWarnings() const
{
    if (!m_state.source)
        return {};
    return Model::visibleWarnings(m_state.source->warnings, m_state.dismissedWarnings);
}

void ConverterModel::setErrorMessage(const std::optional<QString> &value)
{
    assign(m_state.errorMessage, value, &ConverterModel::errorMessageChanged);
}

void ConverterModel::setStatusMessage(const std::optional<QString> &value)
{
    assign(m_state.statusMessage, value, &ConverterModel::statusMessageChanged);
}

void ConverterModel::setSuccessNotice(const std::optional<SuccessNotice> &value)
{
    assign(m_state.successNotice, value, &ConverterModel::successNoticeChanged, Notify::always);
}

void ConverterModel::setDismissedWarnings(const QSet<QString> &value)
{
    // Emptying or extending the set always notifies, so the warnings are shown afresh.
    const bool emptiedOrExtended = value.isEmpty() || value.contains(m_state.dismissedWarnings);
    // With {A} dismissed, setting {A, B}, {A} again or {} notifies in any case, while {B} is
    // announced as an ordinary change.
    const bool changed = assign(m_state.dismissedWarnings, value, &ConverterModel::dismissedWarningsChanged,
                                emptiedOrExtended ? Notify::always : Notify::onChange);
    if (changed || emptiedOrExtended)
        emit visibleWarningsChanged();
}

void ConverterModel::dismissAllWarnings()
{
    // Starting from the texts already dismissed makes the new set contain the old one, so the
    // setter notifies even when nothing was added.
    QSet<QString> dismissed = m_state.dismissedWarnings;
    if (m_state.source) {
        for (const QString &warning : m_state.source->warnings)
            dismissed.insert(warning);
    }
    setDismissedWarnings(dismissed);
    setStatusMessage(std::nullopt);
}

void ConverterModel::dismissError()
{
    setErrorMessage(std::nullopt);
}

void ConverterModel::dismissSuccessNotice(const QUuid &id)
{
    // The id check keeps a late dismissal of an earlier notice from clearing a newer one.
    if (m_state.successNotice && m_state.successNotice->id == id)
        setSuccessNotice(std::nullopt);
}
