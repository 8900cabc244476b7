#pragma once

#include <QDialog>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;

/// A generated PDF report in a window-modal sheet: a header naming the file, a button that
/// opens it in the desktop's PDF viewer, Done, and the pages fitted to the width. The document
/// is read again only when the path changes, so an update with the same path keeps the page and
/// the zoom. A file that is no PDF leaves the page area empty; the buttons still work.
class ReportPreviewSheet : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreviewSheet(QWidget *parent = nullptr);

    void setFile(const QString &path);
    [[nodiscard]] const QString &file() const { return m_path; }

    [[nodiscard]] QPdfView *pageView() const { return m_pages; }
    [[nodiscard]] QPdfDocument *document() const { return m_document; }

private:
    QString m_path;
    QLabel *m_title;
    QPdfDocument *m_document;
    QPdfView *m_pages;
};
