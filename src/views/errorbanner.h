#pragma once

#include <QWidget>

class ConverterModel;
class QLabel;
class QPushButton;

/// One error message with a warning symbol and a Dismiss button. The message wraps onto as many
/// lines as it needs and can be selected and copied; Dismiss runs only the owner's action.
class DismissibleErrorBanner : public QWidget
{
    Q_OBJECT

public:
    explicit DismissibleErrorBanner(QWidget *parent = nullptr);

    /// Shown verbatim, as plain text.
    void setMessage(const QString &message);
    [[nodiscard]] QString message() const;

    /// Shows the model's error while it holds one; Dismiss clears it.
    void bind(ConverterModel &model);

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_symbol;
    QLabel *m_message;
    QPushButton *m_dismiss;
};
