#include "app/welcomewindow.h"

#include "app/dropzone.h"
#include "model/convertermodel.h"
#include "model/windowrequests.h"
#include "views/errorbanner.h"
#include "views/filereadbar.h"
#include "views/openingbar.h"
#include "views/filepickerpresenter.h"
#include "views/helpdialog.h"
#include "views/opendialog.h"
#include "window/csvcolumnmappingform.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

/// The content area: 420 × 320, taller only when the column needs more height than that.
class WelcomeContent final : public QWidget
{
public:
    explicit WelcomeContent(QWidget *parent) : QWidget(parent)
    {
        setFixedWidth(WelcomeWindow::contentSize.width());
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const int width = WelcomeWindow::contentSize.width();
        const int needed = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : 0;
        return {width, qMax(WelcomeWindow::contentSize.height(), needed)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

WelcomeWindow::WelcomeWindow(ConverterModel &model, QWidget *parent) : QMainWindow(parent), m_model(model)
{
    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(tr("Welcome to Vellumar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setAcceptDrops(true);

    auto *content = new WelcomeContent(this);
    content->setObjectName(QStringLiteral("welcomeContent"));
    auto *column = new QVBoxLayout(content);
    // The stretches centre the column: the top and bottom padding is where a tall error
    // banner's column spreads before the window grows.
    column->setContentsMargins(32, 0, 32, 0);
    column->setSpacing(20);
    column->addStretch(1);
    m_dropZone = new DropZone(content);
    column->addWidget(m_dropZone, 0, Qt::AlignHCenter);
    auto *bannerSlot = new QVBoxLayout;
    bannerSlot->setContentsMargins(0, 4, 0, 0);
    m_banner = new DismissibleErrorBanner(content);
    m_banner->hide();
    bannerSlot->addWidget(m_banner);
    column->addLayout(bannerSlot);
    // A large file dropped here is read in the background; the window stays usable meanwhile.
    m_fileRead = new Views::FileReadBar(model.imports(), content);
    column->addWidget(m_fileRead);
    column->addWidget(new Views::OpeningBar(model, content));
    column->addStretch(1);
    setCentralWidget(content);
    // The window is as large as its content, like the fixed frame it shows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_highlight = new DropHighlight(content);
    m_banner->bind(model.messages());
    connect(m_dropZone, &DropZone::clicked, this, &WelcomeWindow::chooseFile);
    // The model's own file requests appear here while no review is open.
    new FilePickerPresenter(model.requests(), *this, FilePickerPresenter::PresentsWhen::noReviewOpen);
    // So is the help, when the Help command comes while no review is open.
    m_help = new Views::HelpPresenter(model.requests(), *this, Views::HelpPresenter::PresentsWhen::noReviewOpen);
    // And the column form for a CSV export opened from here that the reader could not map.
    new Window::CSVColumnMappingPresenter(model, *this, Window::CSVColumnMappingPresenter::PresentsWhen::noReviewOpen);
}

void WelcomeWindow::chooseFile()
{
    if (m_openDialog)
        return;
    m_openDialog = Views::presentOpenDialog(*this, [model = &m_model](const QStringList &files) { model->open(files); });
}

bool WelcomeWindow::handleDrop(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return false;
    m_model.open(paths);
    return true;
}

void WelcomeWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    emit closed();
}

void WelcomeWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_highlight->setTargeted(true);
}

void WelcomeWindow::dragLeaveEvent(QDragLeaveEvent *)
{
    m_highlight->setTargeted(false);
}

void WelcomeWindow::dropEvent(QDropEvent *event)
{
    m_highlight->setTargeted(false);
    if (!handleDrop(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}
