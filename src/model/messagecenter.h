#pragma once

#include "model/modeltypes.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ConverterModel;
struct MessageTesting;

namespace Model {

/// What the review tells the user: the error text, the status line, the success notice and the
/// open set's warnings with the ones the user hid. Every other area writes here; the windows only
/// read and dismiss.
class MessageCenter final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(std::optional<QString> statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(std::optional<Model::SuccessNotice> successNotice READ successNotice NOTIFY successNoticeChanged)
    Q_PROPERTY(QSet<QString> dismissedWarnings READ dismissedWarnings NOTIFY dismissedWarningsChanged)
    Q_PROPERTY(QStringList visibleWarnings READ visibleWarnings NOTIFY visibleWarningsChanged)

public:
    explicit MessageCenter(QObject *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] const std::optional<QString> &statusMessage() const { return m_statusMessage; }
    [[nodiscard]] const std::optional<SuccessNotice> &successNotice() const { return m_successNotice; }
    [[nodiscard]] const QSet<QString> &dismissedWarnings() const { return m_dismissedWarnings; }
    /// The open set's warnings in order, without the dismissed texts.
    [[nodiscard]] QStringList visibleWarnings() const;

    /// Hides every warning of the open set, then clears the status text.
    void dismissAllWarnings();
    void dismissError();
    /// Clears the notice only when it is the one with this id.
    void dismissSuccessNotice(const QUuid &id);

signals:
    void errorMessageChanged();
    void statusMessageChanged();
    void successNoticeChanged();
    void dismissedWarningsChanged();
    void visibleWarningsChanged();

private:
    // The model's areas write; the windows never do.
    friend class ::ConverterModel;
    friend class ExportSettings;
    friend struct OpenSteps;
    friend class ReportJob;
    friend class WebReviewSession;
    friend class WindowRequests;
    friend struct ::MessageTesting;

    void setErrorMessage(const std::optional<QString> &value);
    void setStatusMessage(const std::optional<QString> &value);
    /// Notifies on every assignment: the same notice shown again starts its wait afresh.
    void setSuccessNotice(const std::optional<SuccessNotice> &value);
    /// Emptying or extending the set always notifies, so the warnings are shown afresh.
    void setDismissedWarnings(const QSet<QString> &value);
    /// The open set's warnings, or none without a set; the visible ones always notify.
    void setWarnings(const QStringList &value);

    std::optional<QString> m_errorMessage;
    std::optional<QString> m_statusMessage;
    std::optional<SuccessNotice> m_successNotice;
    QSet<QString> m_dismissedWarnings;
    QStringList m_warnings;
};

} // namespace Model
