#include "window/documentwindow.h"

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/windowrequests.h"
#include "views/errorbanner.h"
#include "views/filereadbar.h"
#include "views/openingbar.h"
#include "views/sharepresenter.h"
#include "views/symbols.h"
#include "views/viewstyle.h"
#include "window/commentcommands.h"
#include "window/commentlistpane.h"
#include "window/documentpresentations.h"
#include "window/drophighlight.h"
#include "window/heightglide.h"
#include "window/exportpanes.h"
#include "window/noticesbar.h"
#include "window/tabstrip.h"
#include "window/webreviewpane.h"
#include "window/videoarea.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolBar>

namespace Window {

namespace {
// The window's default size before it is fitted to its tab.
constexpr QSize defaultSize(1020, 821);
constexpr int resizeMilliseconds = 280;
constexpr int contentMargin = 20;
constexpr char busyIndicatorProperty[] = "busyIndicator";

/// The local files among dropped URLs, in the order received.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

/// The comment column opens at its ideal width; the splitter gives the rest to the main column.
class CommentColumn final : public QWidget
{
public:
    using QWidget::QWidget;
    [[nodiscard]] QSize sizeHint() const override
    {
        return {DocumentWindow::commentColumnDefault, QWidget::sizeHint().height()};
    }
};

/// A Wayland window cannot place itself: only its size can be set.
bool canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

DocumentWindow::DocumentWindow(ConverterModel &model, SaveReview save, TabSizingMemory &memory, QWidget *parent)
    : QMainWindow(parent), m_model(model), m_save(std::move(save)), m_memory(memory),
      m_commentSetting(model.inputs().settings)
{
    setObjectName(QStringLiteral("Document"));
    setAcceptDrops(true);
    m_showsComments = m_commentSetting.showsComments();
    buildToolBar();
    buildContent();
    resize(defaultSize);

    // The dialogs the model asks for, and the title and file path.
    m_presentations = new DocumentPresentations(m_model, *this);
    connect(&m_model.exports(), &Model::ExportSettings::selectedTabChanged, this, [this] { syncTab(); });
    connect(&m_model, &ConverterModel::sourceChanged, this, [this] {
        syncMainColumn();
        syncCommentColumn();
    });
    // Shows the column first; the comment list, connected after this, then takes the focus.
    connect(&m_model.requests(), &Model::WindowRequests::focusSearchRequested, this, [this] {
        if (!m_showsComments)
            setShowsComments(true);
    });
    connect(&m_model.requests(), &Model::WindowRequests::toggleCommentsRequested, this,
            [this] { setShowsComments(!m_showsComments); });
    connect(&m_model, &ConverterModel::canSaveChanged, this, [this] { syncToolBar(); });
    connect(&m_model.requests(), &Model::WindowRequests::isPreparingShareChanged, this, [this] { syncToolBar(); });
    for (auto signal : {&Model::ExportSettings::canExportChanged, &Model::ExportSettings::isExportingChanged,
                        &Model::ExportSettings::saveHelpTextChanged, &Model::ExportSettings::sendHelpTextChanged})
        connect(&m_model.exports(), signal, this, [this] { syncToolBar(); });
    connect(&m_model.report(), &Model::ReportJob::isBuildingReportChanged, this, [this] { syncToolBar(); });
    m_commentCommands = new CommentCommands(m_model.editing(), this);
    setCommentList(new CommentListPane(m_model, *m_commentCommands));
    setVideoArea(new VideoArea(m_model));
    syncToolBar();
    syncMainColumn();
    syncCommentColumn();
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("documentToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->toggleViewAction()->setEnabled(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The toolkit's button for what a narrow window cannot show has no name of its own.
    if (auto *more = m_toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More"));
    // The buttons stand at the trailing end, where the window's actions are.
    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);

    // The keys named in the tooltips belong to the menu commands; the buttons register none.
    m_addComment = addToolAction(tr("Add Comment"), QStringLiteral("plus.bubble"), false);
    m_addComment->setObjectName(QStringLiteral("addCommentAction"));
    m_addComment->setToolTip(tr("Write a comment at the current frame (Ctrl+Shift+N)"));
    connect(m_addComment, &QAction::triggered, &m_model.editing(), &Model::CommentEditing::beginNewComment);

    m_export = addToolAction(tr("Export"), QStringLiteral("arrow.down.doc"), true);
    m_export->setObjectName(QStringLiteral("exportAction"));
    connect(m_export, &QAction::triggered, &m_model.exports(), &Model::ExportSettings::exportCurrentTab);

    m_share = addToolAction(tr("Share"), QStringLiteral("square.and.arrow.up"), true);
    m_share->setObjectName(QStringLiteral("shareAction"));
    m_sharePresenter = new SharePresenter(m_model.requests(), *toolButton(m_share));
    connect(m_share, &QAction::triggered, &m_model.requests(), &Model::WindowRequests::shareCurrentTab);

    m_comments = addToolAction(tr("Comments"), QStringLiteral("sidebar.right"), false);
    m_comments->setObjectName(QStringLiteral("commentsAction"));
    m_comments->setCheckable(true);
    m_comments->setToolTip(tr("Show or hide the list of comments (Ctrl+Alt+S)"));
    connect(m_comments, &QAction::triggered, this, [this](bool checked) { setShowsComments(checked); });
}

QAction *DocumentWindow::addToolAction(const QString &text, const QString &symbol, bool withBusyIndicator)
{
    auto *action = new QAction(text, this);
    Views::setSymbol(action, symbol);
    auto *holder = new QWidget(m_toolBar);
    // Only the spacer takes the toolbar's room: a holder that took some would stand wider than
    // its button, which then sits in its middle (and a menu placed under it, elsewhere).
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *button = new QToolButton(holder);
    button->setObjectName(action->text().toLower().remove(QLatin1Char(' ')) + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // A click leaves the focus where it was (Space would press the button again); Tab still
    // reaches it.
    button->setFocusPolicy(Qt::TabFocus);
    row->addWidget(button);
    if (withBusyIndicator) {
        auto *busy = new QProgressBar(holder);
        busy->setObjectName(button->objectName() + QStringLiteral("Busy"));
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(32, 6);
        busy->setAccessibleName(tr("%1 in progress").arg(action->text()));
        busy->hide();
        row->addWidget(busy);
        action->setProperty(busyIndicatorProperty, QVariant::fromValue(static_cast<QObject *>(busy)));
    }
    m_toolBar->addWidget(holder);
    return action;
}

QToolButton *DocumentWindow::toolButton(QAction *action) const
{
    const QList<QToolButton *> buttons = m_toolBar->findChildren<QToolButton *>();
    for (QToolButton *button : buttons)
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

QProgressBar *DocumentWindow::busyIndicator(QAction *action) const
{
    return qobject_cast<QProgressBar *>(action->property(busyIndicatorProperty).value<QObject *>());
}

void DocumentWindow::syncToolBar()
{
    m_addComment->setEnabled(m_model.canSave());
    m_export->setEnabled(m_model.exports().canExport());
    m_share->setEnabled(m_model.exports().canExport() && !m_model.exports().isExporting());
    m_export->setToolTip(m_model.exports().saveHelpText());
    m_share->setToolTip(m_model.exports().sendHelpText());
    const auto showBusy = [this](QAction *action, bool busy) {
        // The indicator takes the label's place; the icon stays.
        toolButton(action)->setToolButtonStyle(busy ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        busyIndicator(action)->setVisible(busy);
    };
    showBusy(m_export, m_model.report().isBuildingReport());
    showBusy(m_share, m_model.requests().isPreparingShare());
}

void DocumentWindow::buildContent()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("documentContent"));
    setCentralWidget(content);
    // The body is centred and no wider than its limit: it takes the width first, as the only
    // expanding item, and the two sides share what it leaves.
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    m_body = new QWidget(content);
    m_body->setObjectName(QStringLiteral("documentBody"));
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    centring->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    centring->addWidget(m_body);
    centring->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);

    m_splitter = new QSplitter(Qt::Horizontal, m_body);
    m_splitter->setObjectName(QStringLiteral("documentSplitter"));
    m_splitter->setChildrenCollapsible(false);
    bodyLayout->addWidget(m_splitter);

    m_mainColumn = new QWidget(m_splitter);
    m_mainColumn->setObjectName(QStringLiteral("mainColumn"));
    m_mainColumn->setMinimumSize(mainMinimumWidth, mainMinimumHeight);
    m_mainLayout = new QVBoxLayout(m_mainColumn);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    // The top band keeps its own height; the video area fills it.
    auto *videoBand = new QWidget(m_mainColumn);
    videoBand->setObjectName(QStringLiteral("videoBand"));
    videoBand->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bandLayout = new QVBoxLayout(videoBand);
    // The video area pads its own pieces at the sides.
    bandLayout->setContentsMargins(0, contentMargin, 0, 8);
    bandLayout->setSpacing(8);
    m_videoArea = new QWidget(videoBand);
    m_videoArea->setObjectName(QStringLiteral("videoArea"));
    bandLayout->addWidget(m_videoArea);
    m_mainLayout->addWidget(videoBand);

    auto *messages = new QWidget(m_mainColumn);
    auto *messagesLayout = new QVBoxLayout(messages);
    messagesLayout->setContentsMargins(contentMargin, 0, contentMargin, contentMargin);
    messagesLayout->setSpacing(16);
    auto *bannerRow = new QVBoxLayout;
    bannerRow->setContentsMargins(contentMargin, 0, contentMargin, 0);
    bannerRow->setSpacing(8);
    // A large file dropped here is read in the background; the review stays usable meanwhile.
    m_fileRead = new Views::FileReadBar(m_model.imports(), messages);
    bannerRow->addWidget(m_fileRead);
    bannerRow->addWidget(new Views::OpeningBar(m_model, messages));
    m_errorBanner = new DismissibleErrorBanner(messages);
    m_errorBanner->setObjectName(QStringLiteral("errorBanner"));
    // Shown whenever the model holds an error, with or without a comment set: a failed
    // re-read leaves no comment set, and its error must not vanish with the export area.
    m_errorBanner->bind(m_model.messages());
    bannerRow->addWidget(m_errorBanner);
    messagesLayout->addLayout(bannerRow);
    m_exportColumn = new QWidget(messages);
    auto *exportLayout = new QVBoxLayout(m_exportColumn);
    exportLayout->setContentsMargins(0, 0, 0, 0);
    exportLayout->setSpacing(0);
    m_exportArea = new ExportArea(m_model.exports(), m_exportColumn);
    const PickerRequest askForPicker = [this](Model::FilePickerKind kind) { m_model.requests().presentPicker(kind); };
    WebReviewPane::install(*m_exportArea, {m_model.webReview(), m_model.editing(), askForPicker});
    installExportPanes(*m_exportArea, m_model, {m_model.exports(), m_model.editing(), m_model.library(), askForPicker});
    exportLayout->addWidget(m_exportArea);
    messagesLayout->addWidget(m_exportColumn, 1);
    // Without a comment set the export column is gone: the banner keeps its height at the top.
    messagesLayout->addStretch(0);
    m_mainLayout->addWidget(messages, 1);

    m_noticesBar = new NoticesBar(m_model.messages(), m_mainColumn);
    m_mainLayout->addWidget(m_noticesBar);
    animateMessages();

    m_commentColumn = new CommentColumn(m_splitter);
    m_commentColumn->setObjectName(QStringLiteral("commentColumn"));
    m_commentColumn->setMinimumWidth(commentColumnMinimum);
    m_commentColumn->setMaximumWidth(commentColumnMaximum);
    auto *columnLayout = new QVBoxLayout(m_commentColumn);
    columnLayout->setContentsMargins(12, 10, 12, 10);
    columnLayout->setSpacing(10);
    auto *listSlot = new QWidget(m_commentColumn);
    listSlot->setObjectName(QStringLiteral("commentListSlot"));
    listSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    columnLayout->addWidget(listSlot);

    m_splitter->addWidget(m_mainColumn);
    m_splitter->addWidget(m_commentColumn);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    m_dropHighlight = new DropHighlight(content);
}

void DocumentWindow::animateMessages()
{
    // The banner and the bar have changed by the time these run: they were bound to the model
    // first. The column eases around them; without animations the changes stand at once.
    using namespace std::chrono_literals;
    const QEasingCurve easeInOut(QEasingCurve::InOutQuad);
    m_bannerGlide = new HeightGlide(*m_errorBanner, 250ms, easeInOut, HeightGlide::Motion::followsSetting);
    connect(&m_model.messages(), &Model::MessageCenter::errorMessageChanged, m_bannerGlide, &HeightGlide::follow);
    m_noticesGlide = new HeightGlide(*m_noticesBar, 250ms, easeInOut, HeightGlide::Motion::followsSetting);
    for (auto changed : {&Model::MessageCenter::visibleWarningsChanged, &Model::MessageCenter::statusMessageChanged,
                         &Model::MessageCenter::successNoticeChanged})
        connect(&m_model.messages(), changed, m_noticesGlide, &HeightGlide::follow);
}

QWidget *DocumentWindow::dropHighlight() const
{
    return m_dropHighlight;
}

void DocumentWindow::setCommentList(QWidget *list)
{
    QLayout *column = m_commentColumn->layout();
    QLayoutItem *old = column->takeAt(0);
    if (old) {
        delete old->widget();
        delete old;
    }
    m_commentList = list;
    column->addWidget(list);
    syncCommentColumn();
}

void DocumentWindow::setVideoArea(QWidget *area)
{
    QWidget *band = m_videoArea->parentWidget();
    delete band->layout()->replaceWidget(m_videoArea, area);
    delete m_videoArea;
    m_videoArea = area;
}

void DocumentWindow::setShowsComments(bool shows)
{
    if (m_showsComments == shows)
        return;
    m_showsComments = shows;
    if (!m_model.requests().isClosingWindow())
        m_commentSetting.setShowsComments(shows);
    syncCommentColumn();
}

void DocumentWindow::syncCommentColumn()
{
    m_commentColumn->setVisible(m_showsComments);
    m_comments->setChecked(m_showsComments);
    // The column is empty without a comment set.
    if (m_commentList)
        m_commentList->setVisible(m_model.hasSource());
    m_body->setMaximumWidth(m_showsComments ? maximumWidthWithComments : maximumWidthWithoutComments);
}

void DocumentWindow::syncMainColumn()
{
    m_exportColumn->setVisible(m_model.hasSource());
}

bool DocumentWindow::isResizing() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

bool DocumentWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The window system window is made anew when the player's picture first shows (an OpenGL
    // surface): a question or sheet up at that moment would end up under it, or never drawn
    // again, where no compositor keeps it. They come back on top and draw themselves.
    if (event->type() == QEvent::WinIdChange) {
        const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child->isWindow() && child->isVisible()) {
                child->raise();
                child->update();
            }
        }
    }
    return handled;
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_model.requests().setIsClosingWindow(false);
    // The content area is measured against the laid-out window.
    if (layout())
        layout()->activate();
    syncTab();
    // The window starts with the focus on itself, not on the first control: the first is the
    // Add Comment button, and Space would press it.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::syncTab()
{
    if (!isVisible())
        return;
    const Model::ExportTab tab = m_model.exports().selectedTab();
    if (m_lastHandledTab == tab)
        return;
    const bool appeared = m_hasAppeared;
    m_lastHandledTab = tab;
    m_hasAppeared = true;
    resizeForTab(tab, appeared ? Motion::animated : Motion::immediate);
}

void DocumentWindow::resizeForTab(Model::ExportTab tab, Motion motion)
{
    TabSizingInput input;
    input.moment = motion == Motion::immediate ? TabSizingInput::Moment::firstShow : TabSizingInput::Moment::tabSwitch;
    input.tab = tab;
    input.frame = frameGeometry();
    input.nonContentHeight = input.frame.height() - centralWidget()->height();
    input.lastAimedHeight = m_memory.lastAimedHeight;
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        input.visibleArea = screen->availableGeometry();
    const std::optional<TabSizing> sizing = sizeForTab(input);
    if (!sizing)
        return;
    m_memory.lastAimedHeight = sizing->aimedHeight;

    // The rule works on the frame; the window is placed by its client area inside it.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins decoration(client.left() - frame.left(), client.top() - frame.top(),
                              frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect target = sizing->frame.marginsRemoved(decoration);

    if (m_animation)
        m_animation->stop();
    if (!canPlaceWindows()) {
        resize(target.size());
        return;
    }
    if (motion == Motion::immediate || !Views::animationsEnabled()) {
        setGeometry(target);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(resizeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(client);
    animation->setEndValue(target);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closeConfirmed && m_model.hasUnsavedChanges()) {
        event->ignore();
        // A second close while the question is up changes nothing.
        if (m_isHandlingClose)
            return;
        m_isHandlingClose = true;
        m_closeQuestion = askToSaveComments(this, tr("Save the comments before closing?"),
                                            [window = QPointer(this)](SaveAnswer answer) {
                                                if (window)
                                                    window->answerCloseQuestion(answer);
                                            });
        return;
    }
    QMainWindow::closeEvent(event);
    if (m_animation)
        m_animation->stop();
    // The closing mark keeps the comment column's stored state while the window empties.
    m_model.requests().setIsClosingWindow(true);
    // The rest of a hand-off's files would open the closed window again.
    m_model.cancelOpening();
    m_model.resetDocument();
    emit closed();
}

void DocumentWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dropHighlight->setTargeted(true);
}

void DocumentWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropHighlight->setTargeted(false);
    QMainWindow::dragLeaveEvent(event);
}

void DocumentWindow::dropEvent(QDropEvent *event)
{
    m_dropHighlight->setTargeted(false);
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_model.open(files);
}

void DocumentWindow::answerCloseQuestion(SaveAnswer answer)
{
    m_isHandlingClose = false;
    switch (answer) {
    case SaveAnswer::save:
        m_save([window = QPointer(this)](bool saved) {
            if (window && saved)
                window->closeWithoutAsking();
        });
        break;
    case SaveAnswer::dontSave:
        m_model.resetDocument();
        closeWithoutAsking();
        break;
    case SaveAnswer::cancel:
        break;
    }
}

void DocumentWindow::closeWithoutAsking()
{
    m_closeConfirmed = true;
    close();
    m_closeConfirmed = false;
}

} // namespace Window
