#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Model {
class ImportSettings;
} // namespace Model

namespace Views {

/// Shows the import's background read of a large file: its name, a progress bar and a Cancel
/// button. Escape cancels too while the bar is up in the active window, in place of whatever
/// the key does otherwise there (closing the window).
class FileReadBar final : public QWidget
{
    Q_OBJECT

public:
    /// The import settings outlive the bar.
    explicit FileReadBar(Model::ImportSettings &imports, QWidget *parent = nullptr);

    [[nodiscard]] QProgressBar *progressBar() const { return m_bar; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showRead(bool reading);

    Model::ImportSettings &m_imports;
    QLabel *m_title;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace Views
