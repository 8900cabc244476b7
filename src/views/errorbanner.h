#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Model {
class MessageCenter;
}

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

    /// Shows the messages' error while they hold one; Dismiss clears it.
    void bind(Model::MessageCenter &messages);

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_symbol;
    QLabel *m_message;
    QPushButton *m_dismiss;
};
