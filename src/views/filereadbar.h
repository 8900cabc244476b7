#pragma once

#include <QWidget>

class ConverterModel;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Views {

/// Shows the model's background read of a large file: its name, a progress bar and a Cancel
/// button. Escape cancels too while the bar is up in the active window, in place of whatever
/// the key does otherwise there (closing the window).
class FileReadBar final : public QWidget
{
    Q_OBJECT

public:
    /// The model outlives the bar.
    explicit FileReadBar(ConverterModel &model, QWidget *parent = nullptr);

    [[nodiscard]] QProgressBar *progressBar() const { return m_bar; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showRead(bool reading);

    ConverterModel &m_model;
    QLabel *m_title;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace Views
