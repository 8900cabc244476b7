#pragma once

#include <QMainWindow>

/// The window shown while no review is open. Its content area has a fixed size; the window
/// keeps its close and minimise buttons.
class WelcomeWindow final : public QMainWindow
{
    Q_OBJECT

public:
    /// The content area's size in pixels.
    static constexpr QSize contentSize{420, 320};

    explicit WelcomeWindow(QWidget *parent = nullptr);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};
