#include "views/reportpreviewsheet.h"

#include "platform/desktop.h"
#include "views/viewstyle.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

ReportPreviewSheet::ReportPreviewSheet(QWidget *parent)
    : QDialog(parent), m_title(new QLabel), m_document(new QPdfDocument(this)), m_pages(new QPdfView)
{
    setObjectName(u"reportPreview"_qs);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(560, 640);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    m_title->setObjectName(u"reportPreviewTitle"_qs);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Views::font(Views::TextStyle::headline, font()));
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    auto *open = new QPushButton(tr("Open in PDF Viewer"));
    open->setObjectName(u"openInPDFViewer"_qs);
    open->setAutoDefault(false);
    header->addWidget(open);
    auto *done = new QPushButton(tr("Done"));
    done->setObjectName(u"done"_qs);
    done->setDefault(true);
    header->addWidget(done);
    column->addLayout(header);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    m_pages->setObjectName(u"reportPages"_qs);
    m_pages->setDocument(m_document);
    m_pages->setPageMode(QPdfView::PageMode::MultiPage);
    m_pages->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    column->addWidget(m_pages, 1);

    connect(open, &QPushButton::clicked, this, [this] { Platform::openInDefaultApplication(m_path); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void ReportPreviewSheet::setFile(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    // The name without its last extension: "Review.final.pdf" reads "Review.final".
    m_title->setText(QFileInfo(path).completeBaseName());
    // A file that is no PDF leaves the document empty and the page area blank.
    m_document->load(path);
}
