/*
 * Holds the messages shown to the user and signals their changes. Each setter stores through
 * assign, which also emits the field's own signal; the dismiss methods go through these setters,
 * so they notify in the same way. The visible warnings are not stored but worked out on each call
 * from the warnings and the dismissed texts, so a change to either has to emit
 * visibleWarningsChanged.
 */
#include "model/messagecenter.h"

#include "model/assignment.h"
#include "model/messages.h"

namespace Model {

MessageCenter::MessageCenter(QObject *parent) : QObject(parent) {}

QStringList MessageCenter::visibleWarnings() const
{
    // The qualifier is needed: unqualified, the name would find this member and not the free
    // function.
    return Model::visibleWarnings(m_warnings, m_dismissedWarnings);
}

void MessageCenter::setErrorMessage(const std::optional<QString> &value)
{
    assign(*this, m_errorMessage, value, &MessageCenter::errorMessageChanged);
}

void MessageCenter::setStatusMessage(const std::optional<QString> &value)
{
    assign(*this, m_statusMessage, value, &MessageCenter::statusMessageChanged);
}

void MessageCenter::setSuccessNotice(const std::optional<SuccessNotice> &value)
{
    assign(*this, m_successNotice, value, &MessageCenter::successNoticeChanged, Notify::always);
}

void MessageCenter::setDismissedWarnings(const QSet<QString> &value)
{
    // Must be tested before assign overwrites the old set. An equal set counts as extended: {a}
    // over {a} forces both signals, while {b} over {a, b} signals only because it differs.
    const bool emptiedOrExtended = value.isEmpty() || value.contains(m_dismissedWarnings);
    const bool changed = assign(*this, m_dismissedWarnings, value, &MessageCenter::dismissedWarningsChanged,
                                emptiedOrExtended ? Notify::always : Notify::onChange);
    if (changed || emptiedOrExtended)
        emit visibleWarningsChanged();
}

void MessageCenter::setWarnings(const QStringList &value)
{
    m_warnings = value;
    emit visibleWarningsChanged();
}

void MessageCenter::dismissAllWarnings()
{
    // Starting from the old set keeps earlier dismissals and makes the result a superset, so the
    // setter signals even when there are no warnings.
    QSet<QString> dismissed = m_dismissedWarnings;
    for (const QString &warning : std::as_const(m_warnings))
        dismissed.insert(warning);
    setDismissedWarnings(dismissed);
    setStatusMessage(std::nullopt);
}

void MessageCenter::dismissError()
{
    setErrorMessage(std::nullopt);
}

void MessageCenter::dismissSuccessNotice(const QUuid &id)
{
    if (m_successNotice && m_successNotice->id == id)
        setSuccessNotice(std::nullopt);
}

} // namespace Model
