#pragma once

#include <QPointer>
#include <QWidget>

class ConverterModel;
class QLabel;
class QToolButton;
class ReportPreviewSheet;

namespace Window {

/// The PDF Report pane's form: title, paper size, stills and commenter, and the Preview button
/// with the page count of the report the model keeps generating. The footer shows the
/// generation's progress with Cancel, or the no-comment warning. Preview opens the report in
/// a sheet, which waits while no report file exists.
class ReportPane final : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPane(ConverterModel &model, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *footer() const { return m_footer; }
    [[nodiscard]] QToolButton *previewButton() const { return m_preview; }
    /// The preview sheet while it is up, else null.
    [[nodiscard]] ReportPreviewSheet *previewSheet() const;

    /// Opens the preview sheet over the window, as the Preview button does.
    void showPreviewSheet();

private:
    QWidget *stillsBlock();
    QWidget *previewRow();
    QWidget *makeFooter();
    void syncStills();
    void syncPreview();
    void syncSheet();

    ConverterModel &m_model;
    QWidget *m_footer = nullptr;
    QWidget *m_stillsToggle = nullptr;
    QLabel *m_stillsCaption = nullptr;
    QToolButton *m_preview = nullptr;
    QLabel *m_pages = nullptr;
    QPointer<ReportPreviewSheet> m_sheet;
};

} // namespace Window
