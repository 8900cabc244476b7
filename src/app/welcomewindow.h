#pragma once

#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>

class ConverterModel;
class DismissibleErrorBanner;
class DropHighlight;
class DropZone;
class FilePickerPresenter;

namespace Views {
class FileReadBar;
class HelpPresenter;
}

/// The window shown while no review is open: it takes dropped or chosen files to the model and
/// shows the model's error. Its content area has a fixed size; the window keeps its close and
/// minimise buttons. Giving way to the Document window is the registry's job.
class WelcomeWindow final : public QMainWindow
{
    Q_OBJECT

public:
    /// The content area's size in pixels; it grows taller only for an error banner that does
    /// not fit.
    static constexpr QSize contentSize{420, 320};

    /// The model outlives the window.
    explicit WelcomeWindow(ConverterModel &model, QWidget *parent = nullptr);

    /// Shows this window's Open dialog, unless it or another open dialog is already up.
    void chooseFile();
    /// Hands the local files of a drop to the model in the order given; false (refused) when
    /// there are none.
    bool handleDrop(const QList<QUrl> &urls);

    [[nodiscard]] DropZone *dropZone() const { return m_dropZone; }
    [[nodiscard]] DismissibleErrorBanner *errorBanner() const { return m_banner; }
    [[nodiscard]] DropHighlight *dropHighlight() const { return m_highlight; }
    [[nodiscard]] QFileDialog *openDialog() const { return m_openDialog; }
    [[nodiscard]] Views::HelpPresenter *help() const { return m_help; }
    [[nodiscard]] Views::FileReadBar *fileReadBar() const { return m_fileRead; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ConverterModel &m_model;
    DropZone *m_dropZone;
    DismissibleErrorBanner *m_banner;
    DropHighlight *m_highlight;
    Views::HelpPresenter *m_help;
    Views::FileReadBar *m_fileRead;
    QPointer<QFileDialog> m_openDialog;
};
