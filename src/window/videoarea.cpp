/*
 * Puts the reviewed video, or a notice telling why none plays, above a marker timeline and a
 * source bar, and keeps them in step with the converter model. Model signals lead to separate
 * syncs for the player, the notice and the source's size, rate and length, which read the model
 * afresh. Input goes the other way: a click on a marker sets the selection in the model, whose
 * signal then updates the strip. Player and notice take turns in one box that fits its content to
 * the picture's ratio. The notice's wording comes from free functions that need no widget.
 */
#include "window/videoarea.h"

#include "export/markerlabels.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/librarylookup.h"
#include "model/windowrequests.h"
#include "review/timecode.h"
#include "views/commentmarkerstrip.h"
#include "views/playerview.h"
#include "views/symbols.h"
#include "views/viewstyle.h"
#include "window/librarymenu.h"
#include "window/sourcebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Window {

namespace {

// Shared by the placeholder's mask and the player view, so the block keeps its shape when one
// takes the other's place.
constexpr int cornerRadius = 12;
// Serves the layouts of VideoArea; inside AspectFitBox the class's own constant of the same name
// hides this one. Keep the two equal, or the timeline row no longer lines up with the space the
// picture may fill.
constexpr int sidePadding = 20;
constexpr int filmSymbolPixels = 36;

// Left to detect the format itself, a QLabel could read a name containing tags as rich text and
// hide part of it.
QLabel *centredLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // It also shows what went wrong with a file, under the file's own name.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// With a monospaced font the width depends on the number of characters and not on which digits
// they are.
QLabel *timecodeLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(Views::monospacedFont(Views::TextStyle::callout, label->font()));
    Views::applyTextColor(label, Views::shadeColor(label->palette(), Views::Shade::secondary));
    return label;
}

/// The placeholder is clipped to a rounded rectangle, as the player is.
class RoundedPanel final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A mask does not follow the widget's size. It is rebuilt on a resize, since an old one would
    // cut a larger panel off at its former outline.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
};

} // namespace

// The values are matched to the struct's fields by position. Four of the six are booleans, so two
// swapped ones would still compile and pick the wrong line.
MediaStatusInputs mediaStatusInputs(const ConverterModel &model)
{
    return {model.isLoadingMedia(), model.media().has_value(), model.library().locatedEvent(), model.origin(),
            model.exports().fcpMarkersNeedMedia(), model.library().libraryLocation().has_value()};
}

// Works on the plain inputs alone, so any state can be tried without a model. The order of the
// tests is the priority: with a load running and media already found, the result is still
// "searching…".
MediaStatusLine mediaStatusLine(const MediaStatusInputs &inputs)
{
    using Style = MediaStatusLine::Style;
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    if (inputs.isLoadingMedia)
        return {VideoArea::tr("searching…"), {}, Style::secondary};
    // The placeholder shows while there is no player, so media found at this point is media that
    // cannot be previewed. An event name without media is passed over and the later tests decide.
    if (inputs.hasMedia && inputs.locatedEvent)
        return {VideoArea::tr("found in “%1”, but can't be previewed here — locate it by hand to unlock the preview")
                    .arg(*inputs.locatedEvent),
                QStringLiteral("eye.slash"), Style::warning};
    if (inputs.hasMedia)
        return {VideoArea::tr("found, but can't be previewed here — locate it by hand to unlock the preview"),
                QStringLiteral("eye.slash"), Style::warning};
    if (inputs.origin == Model::Origin::document)
        return {VideoArea::tr("the video this document refers to isn't where it was"),
                QStringLiteral("questionmark.video"), Style::warning};
    if (inputs.origin == Model::Origin::mediaOnly)
        return {VideoArea::tr("no video open"), {}, Style::secondary};
    // The same need gets two texts: without a library the user can supply either a video or a
    // library, while with one the search in it has already come up empty.
    if (inputs.fcpMarkersNeedMedia && !inputs.hasLibrary)
        return {VideoArea::tr("No video selected — choose the video file, or a library so Vellumar can find it."),
                warning, Style::warning};
    if (inputs.fcpMarkersNeedMedia)
        return {VideoArea::tr("Video not found in this library — choose the file directly, or try another library."),
                warning, Style::warning};
    return {VideoArea::tr("not needed for a reference timeline"), {}, Style::secondary};
}

// The division is done in doubles: 1920 × 1080 gives about 1.78, where integers would give 1. A
// height of 0 or less counts as 1, and a width of 0 gives 0, which the box treats as no usable
// ratio.
double pictureAspectRatio(qint64 width, qint64 height)
{
    return static_cast<double>(width) / static_cast<double>(std::max(height, qint64(1)));
}

AspectFitBox::AspectFitBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("playerBlock"));
    // The width stretches with the window. The Fixed policy makes a layout take the height from
    // sizeHint(), that is 260.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumHeight(idealHeight);
}

void AspectFitBox::setContent(QWidget *content)
{
    // The old content may already be deleted, in which case the guarded pointer reads null and
    // there is nothing to hide. Setting the same widget again does not hide it first, which avoids
    // a flicker.
    if (m_content && m_content != content)
        m_content->hide();
    m_content = content;
    if (!content)
        return;
    // Placed before it is shown, so it does not appear at its old position first.
    content->setGeometry(contentRect());
    content->show();
}

// An unchanged ratio returns early, so a repeated source sync does not lay the content out again.
void AspectFitBox::setAspectRatio(double ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    if (m_content)
        m_content->setGeometry(contentRect());
}

// Tries the full width first and falls back to the full height. A box of 680 × 260 at 16:9 has a
// space of 640 × 260; full width would need a height of 360, so the height stays 260, the width
// becomes 462 and the content starts at x = 20 + (640 − 462) / 2 = 109.
QRect AspectFitBox::contentRect() const
{
    const QRect space = rect().adjusted(sidePadding, 0, -sidePadding, 0);
    // Written as a negated comparison so that NaN fails it too, along with zero and negative
    // ratios. The content then fills the whole space, and a box narrower than its padding gives a
    // width of 0 and not a negative one.
    if (space.width() <= 0 || space.height() <= 0 || !(m_ratio > 0.0) || !std::isfinite(m_ratio))
        return {space.topLeft(), QSize(std::max(space.width(), 0), std::max(space.height(), 0))};
    QSizeF fitted(space.width(), space.width() / m_ratio);
    if (fitted.height() > space.height())
        fitted = QSizeF(space.height() * m_ratio, space.height());
    const QSize whole = fitted.toSize();
    return {space.x() + (space.width() - whole.width()) / 2, space.y() + (space.height() - whole.height()) / 2,
            whole.width(), whole.height()};
}

// At 16:9 this is 40 + 462 = 502 wide. The ratio is held between 0 and 4, so a very wide picture
// asks for 40 + 1040 = 1080 at most and cannot force a huge window.
QSize AspectFitBox::sizeHint() const
{
    return {2 * sidePadding + static_cast<int>(idealHeight * std::min(std::max(m_ratio, 0.0), 4.0)), idealHeight};
}

// Lets a layout make the box narrower than its ideal width, down to the padding. The height of 0
// has no effect in a layout while the vertical policy is Fixed.
QSize AspectFitBox::minimumSizeHint() const
{
    return {2 * sidePadding, 0};
}

// The content is in no layout, so the box has to place it again whenever its own size changes.
void AspectFitBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(contentRect());
}

// Builds the widgets, then connects the signals, then pushes the current state by hand, since
// signals report later changes only. The model is held by reference and must outlive the area.
VideoArea::VideoArea(ConverterModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("videoArea"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The box comes before the placeholder, which is created as its child.
    m_block = new AspectFitBox(this);
    m_placeholder = makePlaceholder();
    column->addWidget(m_block);

    auto *timeline = new QWidget(this);
    timeline->setObjectName(QStringLiteral("timelineStrip"));
    auto *row = new QHBoxLayout(timeline);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    // The strip reaches past its track's ends by as much as the spacing would be.
    row->setSpacing(0);
    m_start = timecodeLabel(timeline);
    m_start->setObjectName(QStringLiteral("startTimecode"));
    m_strip = new CommentMarkerStrip(timeline);
    m_end = timecodeLabel(timeline);
    m_end->setObjectName(QStringLiteral("endTimecode"));
    row->addWidget(m_start);
    row->addWidget(m_strip, 1);
    row->addWidget(m_end);
    column->addWidget(timeline);

    m_sourceBar = new SourceBar(m_model, this);
    column->addWidget(m_sourceBar);

    m_strip->setStillHost(this);
    // A dot reads to a screen reader as its row in the comment list does.
    m_strip->setDotLabel([this](const ReviewComment &comment) {
        return FCPXMLBuilder::markerLabel(comment, m_model.exports().includeCommenter() ? IncludeCommenter::yes
                                                                                          : IncludeCommenter::no);
    });
    // The strip is not told of the new selection here. It hears of it through the model's signal
    // below, so a selection made elsewhere reaches it by the same path. Hovering works alike.
    connect(m_strip, &CommentMarkerStrip::selectRequested, this,
            [this](const ReviewComment &comment) { m_model.editing().setSelectedCommentID(comment.id); });
    connect(m_strip, &CommentMarkerStrip::hoveredCommentChanged, this,
            [this](const std::optional<QUuid> &id) { m_model.editing().setHoveredCommentID(id); });

    // The player goes first, then the reason for its absence.
    connect(&m_model, &ConverterModel::playerControllerChanged, this, [this] {
        syncPlayer();
        syncStatus();
    });
    // Signals in one such list must have the same signature, or the element type cannot be
    // deduced. One with other parameters needs its own connect.
    for (auto signal : {&ConverterModel::isLoadingMediaChanged, &ConverterModel::mediaChanged,
                        &ConverterModel::originChanged})
        connect(&m_model, signal, this, [this] { syncStatus(); });
    connect(&m_model.exports(), &Model::ExportSettings::fcpMarkersNeedMediaChanged, this, [this] { syncStatus(); });
    for (auto signal : {&Model::LibraryLookup::locatedEventChanged, &Model::LibraryLookup::libraryLocationChanged})
        connect(&m_model.library(), signal, this, [this] { syncStatus(); });
    connect(&m_model, &ConverterModel::sourceChanged, this, [this] { syncSource(); });
    connect(&m_model.editing(), &Model::CommentEditing::visibleCommentsChanged, this,
            [this] { m_strip->setComments(m_model.editing().visibleComments()); });
    connect(&m_model.editing(), &Model::CommentEditing::selectedCommentIDChanged, this,
            [this] { m_strip->setSelectedCommentID(m_model.editing().selectedCommentID()); });
    connect(&m_model.editing(), &Model::CommentEditing::hoveredCommentIDChanged, this,
            [this] { m_strip->setHoveredCommentID(m_model.editing().hoveredCommentID()); });
    connect(&m_model.editing(), &Model::CommentEditing::hoveredStillChanged, this,
            [this] { m_strip->setHoveredStill(m_model.editing().hoveredStill()); });
    // Needs the slot and the status labels that makePlaceholder() created. It ends in
    // syncStatus(), which also fills in the first status line.
    setLibraryMenu(
        new LibraryMenu(m_model.library(),
                        [this](Model::FilePickerKind kind) { m_model.requests().presentPicker(kind); }));
    syncSource();
    syncPlayer();
    m_strip->setComments(m_model.editing().visibleComments());
    m_strip->setSelectedCommentID(m_model.editing().selectedCommentID());
    m_strip->setHoveredCommentID(m_model.editing().hoveredCommentID());
    m_strip->setHoveredStill(m_model.editing().hoveredStill());
}

VideoArea::~VideoArea()
{
    // The strip's still lives in this widget: let it go while the strip still knows it.
    m_strip->setStillHost(nullptr);
}

// Deleting the old menu takes it out of the slot's layout. Adding the new one makes it a child of
// the slot, which then deletes it. With null the slot stays empty and hidden.
void VideoArea::setLibraryMenu(QWidget *menu)
{
    delete m_libraryMenu;
    m_libraryMenu = menu;
    if (menu)
        m_menuSlot->layout()->addWidget(menu);
    syncStatus();
}

// Builds the notice once; later changes touch its status row and menu slot. The stretches above
// and below keep the stack in the middle of whatever height the box gives it.
QWidget *VideoArea::makePlaceholder()
{
    auto *panel = new RoundedPanel(m_block);
    panel->setObjectName(QStringLiteral("noVideoPlaceholder"));
    // Shown only once the box is told to show it.
    panel->hide();
    auto *stack = new QVBoxLayout(panel);
    stack->setContentsMargins(sidePadding, 0, sidePadding, 0);
    stack->setSpacing(12);
    stack->addStretch(1);

    auto *film = centredLabel(QString(), panel);
    Views::setSymbol(film, QStringLiteral("film"), Views::shadeColor(palette(), Views::Shade::tertiary),
                     filmSymbolPixels);
    stack->addWidget(film);
    auto *title = centredLabel(tr("No Video"), panel);
    QFont titleFont = Views::font(Views::TextStyle::title3, title->font());
    titleFont.setBold(true);
    title->setFont(titleFont);
    stack->addWidget(title);

    // Symbol and text read as one line.
    auto *status = new QWidget(panel);
    status->setObjectName(QStringLiteral("mediaStatus"));
    // Set on the row before its labels are made, so that both inherit it.
    status->setFont(Views::font(Views::TextStyle::callout, status->font()));
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    statusRow->addStretch(1);
    m_statusSymbol = new QLabel(status);
    m_statusText = centredLabel(QString(), status);
    m_statusText->setObjectName(QStringLiteral("mediaStatusText"));
    m_statusText->setWordWrap(true);
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    statusRow->addWidget(m_statusSymbol, 0, Qt::AlignTop);
    statusRow->addWidget(m_statusText);
    statusRow->addStretch(1);
    stack->addWidget(status);

    auto *choose = new QWidget(panel);
    auto *chooseRow = new QHBoxLayout(choose);
    chooseRow->setContentsMargins(0, 0, 0, 0);
    chooseRow->setSpacing(12);
    chooseRow->addStretch(1);
    auto *button = new QPushButton(tr("Choose Video…"), choose);
    button->setObjectName(QStringLiteral("chooseVideo"));
    // The area opens no dialog itself; it hands the request to the model.
    connect(button, &QPushButton::clicked, this,
            [this] { m_model.requests().presentPicker(Model::FilePickerKind::media); });
    chooseRow->addWidget(button);
    m_menuSlot = new QWidget(choose);
    m_menuSlot->setObjectName(QStringLiteral("libraryMenuSlot"));
    auto *slotLayout = new QHBoxLayout(m_menuSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    chooseRow->addWidget(m_menuSlot);
    chooseRow->addStretch(1);
    stack->addWidget(choose);
    stack->addStretch(1);
    return panel;
}

// Tells four cases apart: a player that cannot be shown, no player, a first player, and a new
// player for an existing view. The marker strip gets the controller in all of them, null included.
void VideoArea::syncPlayer()
{
    VideoPlayerController *controller = m_model.playerController();
    // A view exists only while a player does: no GL context outlives the video. A player that
    // decodes without drawing (tests, previews) gets none: there is nothing to show.
    if (controller && !PlayerView::canShow(*controller)) {
        // Deleting the view also clears the box's guarded pointer to it, so the setContent() below
        // does not touch a dead widget. Resetting the member matters as well: the branch that
        // creates a view tests it.
        delete m_player;
        m_player = nullptr;
        m_block->setContent(nullptr);
    } else if (!controller) {
        delete m_player;
        m_player = nullptr;
        m_block->setContent(m_placeholder);
    } else if (!m_player) {
        m_player = new PlayerView(controller, cornerRadius, m_block);
        m_player->setObjectName(QStringLiteral("playerView"));
        m_block->setContent(m_player);
    } else {
        // The view is kept and only its controller changes, so the box needs no new content.
        m_player->setController(controller);
    }
    m_strip->setController(controller);
    // The still floats over whatever the block shows.
    if (m_strip->still())
        m_strip->still()->raise();
}

// Runs whether or not the placeholder is on screen, so its line is up to date by the time it
// appears.
void VideoArea::syncStatus()
{
    const MediaStatusLine line = mediaStatusLine(mediaStatusInputs(m_model));
    const QColor color = line.style == MediaStatusLine::Style::warning
                             ? Views::warningColor()
                             : Views::shadeColor(palette(), Views::Shade::secondary);
    m_statusText->setText(line.text);
    Views::applyTextColor(m_statusText, color);
    if (line.symbol.isEmpty()) {
        // The symbol's name is emptied together with its picture, so the label does not go on
        // naming a symbol it no longer shows. Hiding it gives the row's room to the text.
        m_statusSymbol->clear();
        m_statusSymbol->setProperty(Views::symbolProperty, QString());
        m_statusSymbol->hide();
    } else {
        Views::setSymbol(m_statusSymbol, line.symbol, color, Views::pixelSize(Views::TextStyle::callout));
        m_statusSymbol->show();
    }
    // Markers on the browser clip can also be served by a library to search.
    m_menuSlot->setVisible(m_libraryMenu && m_model.exports().fcpMarkersNeedMedia());
}

// Without a source the area hides itself but still resets its parts to 16:9, zero frames and a
// default rate, so nothing of the last review stays behind.
void VideoArea::syncSource()
{
    const std::optional<CommentSource> &source = m_model.source();
    setVisible(source.has_value());
    const FrameRate rate = source ? source->frameRate : FrameRate();
    const qint64 total = source ? source->totalFrames : 0;
    const double ratio = source ? pictureAspectRatio(source->width, source->height) : 16.0 / 9.0;
    // Box and strip get the same ratio, so they agree on the picture's shape.
    m_block->setAspectRatio(ratio);
    m_start->setText(timecodeString(0, rate));
    // Given the total itself: with 240 frames counted from 0 the last is 239, and 240 marks the
    // point where the video ends.
    m_end->setText(timecodeString(total, rate));
    m_strip->setTotalFrames(total);
    m_strip->setRate(rate);
    m_strip->setAspectRatio(ratio);
}


} // namespace Window
