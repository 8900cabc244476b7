#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace Views {
class PdfPages;
}

/// A generated PDF report in a window-modal sheet: a header naming the file, a button that
/// opens it in the desktop's PDF viewer, Done, and the pages fitted to the width. The document
/// is read again only when the path changes, so an update with the same path keeps the page and
/// the zoom. A file that is no PDF leaves the page area empty; the buttons still work.
class ReportPreviewSheet : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreviewSheet(QWidget *parent = nullptr);

    /// Shows the report; the waiting page goes.
    void setFile(const QString &path);
    /// While no report file exists: a waiting page with Done, whose busy indicator shows while
    /// a report is being generated, and which says that no preview is available otherwise.
    void showWaiting(bool generating);
    [[nodiscard]] bool isWaiting() const;
    [[nodiscard]] QProgressBar *waitingIndicator() const { return m_waitingIndicator; }
    [[nodiscard]] QLabel *waitingMessage() const { return m_waitingMessage; }
    [[nodiscard]] const QString &file() const { return m_path; }

    /// The pages (views/pdfpages.h); null when the PDF module cannot be opened, and a message
    /// says the preview is unavailable in their place.
    [[nodiscard]] QWidget *pages() const;

private:
    QString m_path;
    QStackedWidget *m_stack;
    QProgressBar *m_waitingIndicator;
    QLabel *m_waitingMessage;
    QLabel *m_title;
    Views::PdfPages *m_pages;
};
