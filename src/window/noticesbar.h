#pragma once

#include <QUuid>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace Model {
class MessageCenter;
}

namespace Window {

/// The strip along the bottom of the main column: the success notice (which goes by itself
/// after a while), the warnings the user has not dismissed, and the status of the last
/// operation. Present only while one of them is; Dismiss clears warnings and status together.
class NoticesBar final : public QWidget
{
    Q_OBJECT

public:
    explicit NoticesBar(Model::MessageCenter &messages, QWidget *parent = nullptr);

    /// How long a success notice stays: 5 seconds; tests shorten it.
    void setSuccessInterval(std::chrono::milliseconds interval);
    [[nodiscard]] static bool hasNotices(const Model::MessageCenter &messages);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void syncSuccess();

    Model::MessageCenter &m_messages;
    QWidget *m_success;
    QLabel *m_successText;
    QWidget *m_warnings;
    QVBoxLayout *m_warningLines;
    // The text of each warning line, in order.
    QList<QLabel *> m_warningTexts;
    QLabel *m_status;
    QPushButton *m_dismiss;
    QTimer *m_successTimer;
    /// The notice the running timer belongs to.
    std::optional<QUuid> m_timedNotice;
};

} // namespace Window
