/*
 * Builds a dialog around a stack of two pages, the report at index 0 and a waiting page at index
 * 1, and switches between them. The stack's current index is the only record of which state the
 * sheet is in: showWaiting() and setFile() set it, isWaiting() reads it. setFile() also hands a
 * new path to the page viewer and keeps it in m_path for the button that opens the file outside.
 * The page viewer may be null, so it is tested before each use.
 */
#include "views/reportpreviewsheet.h"

#include "platform/desktop.h"
#include "views/pdfpages.h"
#include "views/viewstyle.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The widgets made here have no parent at first; each gets its owner once the layout or stack
// holding it belongs to a widget.
ReportPreviewSheet::ReportPreviewSheet(QWidget *parent)
    : QDialog(parent),
      m_stack(new QStackedWidget),
      m_waitingIndicator(new QProgressBar),
      m_waitingMessage(new QLabel(tr("No preview available."))),
      m_title(new QLabel),
      m_pages(Views::makePdfPages(this))
{
    setObjectName(u"reportPreview"_qs);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(560, 640);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);
    auto *content = new QWidget;
    // Must be added before the waiting page: the other methods address the two pages by number.
    m_stack->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    m_title->setObjectName(u"reportPreviewTitle"_qs);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Views::font(Views::TextStyle::headline, font()));
    // Ignoring the text's width keeps a long file name from widening the sheet; the stretch of 1
    // gives the title whatever the buttons leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    auto *open = new QPushButton(tr("Open in PDF Viewer"));
    open->setObjectName(u"openInPDFViewer"_qs);
    // Push buttons in a dialog are auto-default, so Return would press this one while it has the
    // focus; switched off, Return goes to Done.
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

    if (m_pages) {
        m_pages->widget()->setObjectName(u"reportPages"_qs);
        column->addWidget(m_pages->widget(), 1);
    } else {
        auto *unavailable = new QLabel(tr("The preview can't be shown. Open the report in the PDF viewer."));
        unavailable->setObjectName(u"reportPagesUnavailable"_qs);
        unavailable->setAlignment(Qt::AlignCenter);
        unavailable->setWordWrap(true);
        column->addWidget(unavailable, 1);
    }

    auto *waiting = new QWidget;
    waiting->setObjectName(u"reportPreviewWaiting"_qs);
    auto *waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->setSpacing(16);
    waitingColumn->addStretch();
    m_waitingIndicator->setObjectName(u"reportPreviewBusy"_qs);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator without a percentage.
    m_waitingIndicator->setRange(0, 0);
    m_waitingIndicator->setTextVisible(false);
    m_waitingIndicator->setFixedWidth(160);
    m_waitingIndicator->setAccessibleName(tr("Preparing the preview"));
    waitingColumn->addWidget(m_waitingIndicator, 0, Qt::AlignHCenter);
    m_waitingMessage->setObjectName(u"reportPreviewUnavailable"_qs);
    waitingColumn->addWidget(m_waitingMessage, 0, Qt::AlignHCenter);
    auto *waitingDone = new QPushButton(tr("Done"));
    waitingDone->setObjectName(u"waitingDone"_qs);
    waitingColumn->addWidget(waitingDone, 0, Qt::AlignHCenter);
    waitingColumn->addStretch();
    m_stack->addWidget(waiting);
    connect(waitingDone, &QPushButton::clicked, this, &QDialog::accept);

    // m_path is read at the click, so this one connection serves whichever file was set last.
    connect(open, &QPushButton::clicked, this, [this] { Platform::openInDefaultApplication(m_path); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void ReportPreviewSheet::showWaiting(bool generating)
{
    // Exactly one of the two shows: the indicator while generating, the message otherwise.
    m_waitingIndicator->setVisible(generating);
    m_waitingMessage->setVisible(!generating);
    m_stack->setCurrentIndex(1);
}

bool ReportPreviewSheet::isWaiting() const
{
    return m_stack->currentIndex() == 1;
}

void ReportPreviewSheet::setFile(const QString &path)
{
    // Comes before the path check: after showWaiting(), a call with the unchanged path must still
    // bring the report back.
    m_stack->setCurrentIndex(0);
    if (path == m_path)
        return;
    m_path = path;
    // The name without its last extension: "Review.final.pdf" reads "Review.final".
    m_title->setText(QFileInfo(path).completeBaseName());
    // A file that is no PDF leaves the document empty and the page area blank.
    if (m_pages)
        m_pages->load(path);
}

QWidget *ReportPreviewSheet::pages() const
{
    return m_pages ? m_pages->widget() : nullptr;
}
