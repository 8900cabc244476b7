/*
 * Builds the form for a web review page, with a choice of how the client gets the video, a link
 * field to match, and the round the page belongs to, plus a footer that warns of a bad link. The
 * pane keeps no copy of the settings: edits go to the review session, and its change signals lead
 * back to the sync methods. Texts are set apart from building, because translated labels decide
 * the label column's width, that decides the pane's width, and the footer's wrapping depends on
 * both. A static installer places form and footer in the export area.
 */
#include "window/webreviewpane.h"

#include "model/commentediting.h"
#include "model/webreviewsession.h"
#include "views/bindings.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "views/viewstyle.h"
#include "window/optionpane.h"
#include "window/roundspopover.h"
#include "window/tabstrip.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Window {

using Model::WebReviewVideoMode;

namespace WebReview {

// Rounds up, since a column cut to 61 for a label of 61.2 would clip it; it gets 62. An empty list
// gives 0.
int labelColumnWidth(const QStringList &labels, const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString &label : labels)
        widest = qMax(widest, metrics.horizontalAdvance(label));
    return int(std::ceil(widest));
}

// A blank field is not a mistake yet, so spaces alone do not bring up the hint.
bool showsVimeoOnlyHint(const QString &videoLink, bool hasValidVimeoLink)
{
    return !videoLink.trimmed().isEmpty() && !hasValidVimeoLink;
}

// Judges just the link that the chosen mode uses. In download mode "abc" with a failed check gives
// invalidDownloadLink, while a bad Vimeo link left over from before is ignored.
LinkWarning linkWarning(WebReviewVideoMode mode, const QString &downloadLink, const QString &videoLink,
                        bool hasValidDownloadLink, bool hasValidVimeoLink)
{
    const QString &link = mode == WebReviewVideoMode::downloadLink ? downloadLink : videoLink;
    // Nothing entered, or just spaces, is no reason to warn.
    if (link.trimmed().isEmpty())
        return LinkWarning::none;
    switch (mode) {
    case WebReviewVideoMode::downloadLink:
        return hasValidDownloadLink ? LinkWarning::none : LinkWarning::invalidDownloadLink;
    case WebReviewVideoMode::vimeo:
        return hasValidVimeoLink ? LinkWarning::none : LinkWarning::invalidVimeoLink;
    // A local file needs no link. The video link picked above for this mode is looked at for
    // blankness alone and has no effect on the result.
    case WebReviewVideoMode::localFile:
        break;
    }
    return LinkWarning::none;
}

// Returns an empty string for none. The switch has no default, so a compiler can point out a new
// warning that lacks a text.
QString text(LinkWarning warning)
{
    switch (warning) {
    case LinkWarning::none:
        break;
    case LinkWarning::invalidDownloadLink:
        return WebReviewPane::tr("Enter a valid download link (https://…).");
    case LinkWarning::invalidVimeoLink:
        return WebReviewPane::tr("Enter a valid Vimeo link.");
    }
    return {};
}

} // namespace WebReview

namespace {

constexpr int fieldWidth = 236;
constexpr int fieldHeight = 22;

/// The secondary caption under a field: caption font, wraps inside the control column.
QLabel *caption(const char *name, bool wraps)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    Views::applyTextStyle(label, Views::TextStyle::caption);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Views::shadeColor(palette, Views::Shade::secondary));
    label->setPalette(palette);
    // A fixed width makes the text wrap at the column's edge instead of widening the form.
    label->setFixedWidth(OptionPane::controlWidth);
    return label;
}

StandardTextField *linkField(const char *name)
{
    auto *field = new StandardTextField;
    field->setObjectName(QLatin1String(name));
    field->setFixedSize(fieldWidth, fieldHeight);
    return field;
}

/// A section of the form in its own widget.
QWidget *section(QGridLayout *&grid)
{
    // The grid is handed back through the reference, so the caller can add rows to the section it
    // receives.
    auto *widget = new QWidget;
    grid = OptionPane::formSection(widget);
    return widget;
}

/// Lowers a label onto the middle of a control that has one line of text but is no field.
void centreLabelOn(QLabel *label, const QWidget *control)
{
    // Uses the size hint because the control has not been laid out yet. A control 24 high with
    // text 16 high gives an offset of 4; a label taller than its control gets 0.
    const int offset = qMax(0, (control->sizeHint().height() - label->fontMetrics().height()) / 2);
    label->setContentsMargins(0, offset, 0, 0);
}

} // namespace

// Order matters here: the sections fill the label list, the footer has to exist before its width
// is set, and retranslate() needs both. The session and the comment editing are held by reference
// and must outlive the pane.
WebReviewPane::WebReviewPane(const WebReviewAreas &areas, QWidget *parent) : QWidget(parent), m_areas(areas)
{
    setObjectName(QStringLiteral("webReviewPane"));
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(20);
    form->addWidget(buildVideoSection());
    // Comes after the video section, because it inserts its labels at fixed places in the list
    // that section has filled.
    form->addWidget(buildRoundsSection());
    buildFooter();
    retranslate();

    connect(&m_areas.webReview, &Model::WebReviewSession::webReviewVideoModeChanged, this, &WebReviewPane::syncMode);
    // The mode is in this list too, since it decides which link is judged. Text and validity have
    // separate signals, and either one can change the result.
    for (auto signal : {&Model::WebReviewSession::webReviewVideoModeChanged,
                        &Model::WebReviewSession::webReviewDownloadLinkChanged,
                        &Model::WebReviewSession::webReviewVideoLinkChanged,
                        &Model::WebReviewSession::hasValidDownloadLinkChanged,
                        &Model::WebReviewSession::hasValidVimeoLinkChanged})
        connect(&m_areas.webReview, signal, this, &WebReviewPane::syncLinkChecks);
    // The next round follows the log, the comments' rounds and the legacy floor.
    for (auto signal : {&Model::WebReviewSession::webReviewRoundOverrideChanged,
                        &Model::WebReviewSession::webReviewRoundsChanged,
                        &Model::WebReviewSession::legacyWebReviewRoundFloorChanged})
        connect(&m_areas.webReview, signal, this, &WebReviewPane::syncRoundsButton);
    connect(&m_areas.editing, &Model::CommentEditing::openSetChanged, this, &WebReviewPane::syncRoundsButton);
    // The rows and the checked button have no state from the model until this call.
    syncMode();
    syncLinkChecks();
}

WebReviewPane::~WebReviewPane()
{
    // The popover is a child; it must not report its hiding to a pane half gone.
    if (m_popover) {
        // Disconnected first, because deleting a visible popover hides it, and its signal would
        // call back into this object.
        m_popover->disconnect(this);
        delete m_popover;
    }
    // The footer lives in the frame's footer column; it goes with the pane.
    delete m_footer.data();
}

// Creates a row for each of the three modes at once; syncMode() then shows the one in use. Fields
// keep their text while hidden, so switching modes loses no link.
QWidget *WebReviewPane::buildVideoSection()
{
    QGridLayout *grid = nullptr;
    QWidget *videoSection = section(grid);

    auto *segments = new QWidget;
    segments->setObjectName(QStringLiteral("videoModes"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    const QList<std::pair<WebReviewVideoMode, QString>> symbols{
        {WebReviewVideoMode::downloadLink, QStringLiteral("arrow.down.circle")},
        {WebReviewVideoMode::vimeo, QStringLiteral("play.rectangle")},
        {WebReviewVideoMode::localFile, QStringLiteral("internaldrive")}};
    for (const auto &[mode, symbol] : symbols) {
        auto *button = new QToolButton(segments);
        button->setObjectName(QStringLiteral("videoMode_%1").arg(int(mode)));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFixedWidth(OptionPane::controlWidth / 3);
        Views::setSymbol(button, symbol);
        // A small symbol leaves the three titles room in their thirds of the column.
        button->setIconSize(QSize(12, 12));
        // The mode's number is the button's id, which lets a click and modeButton() convert
        // between the two without a table.
        m_modes->addButton(button, int(mode));
        segmentRow->addWidget(button);
    }
    segments->setFixedWidth(OptionPane::controlWidth);
    // idClicked comes from a user's click and not from setChecked(), so when syncMode() checks a
    // button nothing is written back to the session.
    connect(m_modes, &QButtonGroup::idClicked, &m_areas.webReview,
            [this](int id) { m_areas.webReview.setWebReviewVideoMode(WebReviewVideoMode(id)); });
    QWidget *videoCell = OptionPane::controlCell({segments});
    // Rows start with empty labels; retranslate() fills them in by their place in this list.
    m_labels.append(OptionPane::addLabeledRow(grid, QString(), videoCell));
    centreLabelOn(m_labels.constLast(), segments);

    m_downloadField = linkField("downloadLink");
    // Ties field and session property together through getter, setter and change signal, so no
    // handler for this field is needed here.
    Views::bindText(m_downloadField, &m_areas.webReview, &Model::WebReviewSession::webReviewDownloadLink,
                    &Model::WebReviewSession::setWebReviewDownloadLink,
                    &Model::WebReviewSession::webReviewDownloadLinkChanged);
    m_downloadCaption = caption("downloadCaption", true);
    QWidget *downloadCell = OptionPane::controlCell({m_downloadField, m_downloadCaption});
    m_labels.append(OptionPane::addLabeledRow(grid, QString(), downloadCell));
    // Label and cell are kept as a pair because both must be hidden to take the row away.
    m_downloadRow = {m_labels.constLast(), downloadCell};

    m_vimeoField = linkField("vimeoLink");
    Views::bindText(m_vimeoField, &m_areas.webReview, &Model::WebReviewSession::webReviewVideoLink,
                    &Model::WebReviewSession::setWebReviewVideoLink, &Model::WebReviewSession::webReviewVideoLinkChanged);
    m_vimeoHint = caption("vimeoOnlyHint", true);
    QWidget *vimeoCell = OptionPane::controlCell({m_vimeoField, m_vimeoHint});
    m_labels.append(OptionPane::addLabeledRow(grid, QString(), vimeoCell));
    m_vimeoRow = {m_labels.constLast(), vimeoCell};

    m_localCaption = caption("localCaption", false);
    // The caption is the whole control here; there is nothing to enter.
    QWidget *localCell = OptionPane::controlCell({m_localCaption});
    QLabel *localLabel = OptionPane::addLabeledRow(grid, QString(), localCell);
    m_localRow = {localLabel, localCell};
    // Rounds Log and Round note come next; the Local row's empty label is measured last.
    m_labels.append(localLabel);
    return videoSection;
}

// Needs the four labels of the video section. Inserting at 3 and then 4 moves the Local row's
// label from 3 to 5, which leaves the five titled labels at 0 to 4, as retranslate() and
// measureLabels() expect.
QWidget *WebReviewPane::buildRoundsSection()
{
    QGridLayout *grid = nullptr;
    QWidget *roundsSection = section(grid);

    m_roundsButton = new QPushButton;
    m_roundsButton->setObjectName(QStringLiteral("roundsLog"));
    m_roundsButton->setFixedWidth(OptionPane::controlWidth);
    // The button carries a layout of labels in place of its own text, so that the icon and text
    // stand at the left and the chevron at the right.
    auto *label = new QHBoxLayout(m_roundsButton);
    label->setContentsMargins(8, 3, 8, 3);
    label->setSpacing(6);
    const QColor secondary = Views::shadeColor(palette(), Views::Shade::secondary);
    m_roundsIcon = new QLabel;
    m_roundsText = new QLabel;
    m_roundsText->setObjectName(QStringLiteral("roundsLogText"));
    m_roundsText->setTextFormat(Qt::PlainText);
    auto *chevron = new QLabel;
    Views::setSymbol(chevron, QStringLiteral("chevron.up.chevron.down"), secondary,
                     Views::pixelSize(Views::TextStyle::caption));
    label->addWidget(m_roundsIcon);
    label->addWidget(m_roundsText);
    label->addStretch();
    label->addWidget(chevron);
    // The labels only draw: every click belongs to the button.
    for (QLabel *part : {m_roundsIcon, m_roundsText, chevron})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QPushButton's size hint takes no account of a layout set on it. Without this minimum the
    // labels could be cut off at the top and bottom.
    m_roundsButton->setMinimumHeight(qMax(m_roundsButton->sizeHint().height(), label->sizeHint().height()));
    // The same button opens and closes the popover, depending on the flag.
    connect(m_roundsButton, &QPushButton::clicked, this,
            [this] { setShowingRoundsPopover(!m_showingPopover); });
    QWidget *roundsCell = OptionPane::controlCell({m_roundsButton});
    m_labels.insert(3, OptionPane::addLabeledRow(grid, QString(), roundsCell));
    centreLabelOn(m_labels.at(3), m_roundsButton);

    m_noteField = linkField("roundNote");
    Views::bindText(m_noteField, &m_areas.webReview, &Model::WebReviewSession::webReviewRoundNote,
                    &Model::WebReviewSession::setWebReviewRoundNote, &Model::WebReviewSession::webReviewRoundNoteChanged);
    m_labels.insert(4, OptionPane::addLabeledRow(grid, QString(), OptionPane::controlCell({m_noteField})));
    return roundsSection;
}

void WebReviewPane::buildFooter()
{
    // Has no parent yet; install() gives it one by adding it to the footer column.
    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("webReviewFooter"));
    auto *row = new QHBoxLayout(m_footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *symbol = new QLabel;
    Views::setSymbol(symbol, QStringLiteral("exclamationmark.triangle.fill"), Views::warningColor());
    m_footerText = new QLabel;
    m_footerText->setObjectName(QStringLiteral("footerWarningText"));
    m_footerText->setWordWrap(true);
    Views::applyTextStyle(m_footerText, Views::TextStyle::callout);
    QPalette orange = m_footerText->palette();
    orange.setColor(QPalette::WindowText, Views::warningColor());
    m_footerText->setPalette(orange);
    // Right-aligned: a short warning stands at the right end; a long one wraps across the pane.
    row->addStretch();
    // Stays level with the first line when the warning wraps.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(m_footerText);
}

// Sets the texts and then whatever depends on them. It runs at the end of building and again on a
// language change, so a new text belongs here and not in a build method.
void WebReviewPane::retranslate()
{
    const QStringList labels{tr("Video"), tr("Download URL"), tr("Vimeo URL"), tr("Rounds Log"), tr("Round note")};
    // Covers the first five labels. The Local row's label, at the end of the list, keeps its empty
    // text.
    for (qsizetype index = 0; index < labels.size(); ++index)
        m_labels.at(index)->setText(labels.at(index));
    for (QAbstractButton *button : m_modes->buttons())
        button->setText(Model::title(WebReviewVideoMode(m_modes->id(button))));
    m_downloadField->setPlaceholderText(tr("Paste a download link…"));
    m_downloadField->setAccessibleName(labels.at(1));
    m_downloadCaption->setText(tr("Shown to the client as a download link."));
    m_downloadCaption->setToolTip(
        tr("For a file too big to embed or hand over as a local pick — WeTransfer, Smash, Google Drive, or similar. "
           "The page shows this as a download button, and asks the client to pick the downloaded file afterwards."));
    m_vimeoField->setPlaceholderText(tr("Paste a Vimeo link…"));
    m_vimeoField->setAccessibleName(labels.at(2));
    m_vimeoHint->setText(tr("Vimeo links only — YouTube won't play here."));
    m_vimeoHint->setToolTip(tr("Only Vimeo links work here for now: YouTube's own player refuses to load once this "
                               "page is saved as a plain file, with no fix on this end."));
    m_localCaption->setText(tr("No upload: the client picks the file."));
    m_localCaption->setToolTip(tr("The page asks the client to pick the video file themselves when they open it — "
                                  "nothing is uploaded anywhere. Send them the video alongside this page, however "
                                  "you'd normally share a file that size."));
    m_roundsButton->setToolTip(
        tr("Numbered automatically — every page generated is one round, and every comment that comes back through "
           "it is tagged with this number so you can filter by it afterwards. Pick an earlier round here to continue "
           "it instead of starting a new one — e.g. the client hasn't replied to it yet — or pick New Round to go "
           "back to counting up."));
    // The button has no text of its own, since child labels draw it, so a screen reader needs this
    // name.
    m_roundsButton->setAccessibleName(tr("Rounds Log"));
    m_noteField->setPlaceholderText(tr("Optional, e.g. after color grading"));
    m_noteField->setAccessibleName(labels.at(4));
    // Its text is translated too, so it is written again.
    syncRoundsButton();
    // Has to follow the label texts it measures and come before the link checks, which read the
    // pane's width.
    measureLabels();
    syncLinkChecks();
}

// Sizes the label column by its widest title and passes the result on to the pane, the footer and,
// through the signal, the frame.
void WebReviewPane::measureLabels()
{
    QStringList texts;
    for (qsizetype index = 0; index < 5; ++index)
        texts.append(m_labels.at(index)->text());
    // Measured in the application's font, so a font set on the pane alone does not change the
    // column.
    const int width = WebReview::labelColumnWidth(texts, QApplication::font());
    // Every label cell, the Local row's empty one too, is the measured width.
    for (QLabel *label : std::as_const(m_labels))
        label->setFixedWidth(width);
    // The labels have their width by now. Stopping here avoids a signal, and a new frame width,
    // when nothing has changed.
    if (width == m_labelWidth)
        return;
    m_labelWidth = width;
    setFixedWidth(paneWidth());
    // A maximum and not a fixed width, so that a short warning can take less.
    m_footer->setMaximumWidth(paneWidth());
    emit paneWidthChanged(paneWidth());
}

// The sum of the label column, the gap and the control column. It is meaningful once
// measureLabels() has run, which the constructor sees to.
int WebReviewPane::paneWidth() const
{
    return m_labelWidth + OptionPane::columnSpacing + OptionPane::controlWidth;
}

// Null if the group has no button with that id, so callers have to check.
QAbstractButton *WebReviewPane::modeButton(WebReviewVideoMode mode) const
{
    return m_modes->button(int(mode));
}

// A new language changes the texts and so needs the full pass; a new font changes just their
// widths.
void WebReviewPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        measureLabels();
        // Needed even when the column's width stays the same, because the warning's own width also
        // depends on the font.
        syncLinkChecks();
    }
}

// Shows the session's mode: checks its button and makes its row the visible one. It runs on the
// mode's signal, whether the change came from a click here or from elsewhere.
void WebReviewPane::syncMode()
{
    const WebReviewVideoMode mode = m_areas.webReview.webReviewVideoMode();
    // The group is exclusive, so checking this button releases the one before. Writing is skipped
    // if it is checked already, as it is after a user's click.
    if (QAbstractButton *button = modeButton(mode))
        Views::writeIfDifferent(button, true, &QAbstractButton::isChecked, &QAbstractButton::setChecked);
    for (QWidget *part : std::as_const(m_downloadRow))
        part->setVisible(mode == WebReviewVideoMode::downloadLink);
    for (QWidget *part : std::as_const(m_vimeoRow))
        part->setVisible(mode == WebReviewVideoMode::vimeo);
    for (QWidget *part : std::as_const(m_localRow))
        part->setVisible(mode == WebReviewVideoMode::localFile);
}

// Updates both signs of a bad link, the hint under the Vimeo field and the warning in the footer.
// Any change of mode, text or validity ends up here, and the result is worked out from scratch.
void WebReviewPane::syncLinkChecks()
{
    const Model::WebReviewSession &webReview = m_areas.webReview;
    // Takes no account of the mode. It need not, as the hint sits in the Vimeo row and disappears
    // with it.
    m_vimeoHint->setVisible(
        WebReview::showsVimeoOnlyHint(webReview.webReviewVideoLink(), webReview.hasValidVimeoLink()));
    const WebReview::LinkWarning warning =
        WebReview::linkWarning(webReview.webReviewVideoMode(), webReview.webReviewDownloadLink(),
                               webReview.webReviewVideoLink(), webReview.hasValidDownloadLink(),
                               webReview.hasValidVimeoLink());
    // The text goes in before the width below is measured from it.
    m_footerText->setText(WebReview::text(warning));
    // A wrapping label asks for a narrow column: give it one line, or the pane's width at most.
    const int symbolRoom = 16 + 6;
    // With a pane 400 wide there is room for 400 − 22 = 378. A warning of 150 gets 151 and stays
    // on one line; one of 500 gets 378 and wraps.
    m_footerText->setMinimumWidth(
        qMin(m_footerText->fontMetrics().horizontalAdvance(m_footerText->text()) + 1, paneWidth() - symbolRoom));
    // The whole row goes, symbol included, so no lone triangle is left when the link is fine.
    m_footer->setVisible(warning != WebReview::LinkWarning::none);
}

// Says which round the next page will belong to. With round 3 picked by hand it reads "Round 3";
// with no pick and 4 as the next number, "New Round (Round 4)".
void WebReviewPane::syncRoundsButton()
{
    const QColor secondary = Views::shadeColor(palette(), Views::Shade::secondary);
    // An unset override means counting up, so the presence of a value decides here and not its
    // size.
    if (const std::optional<qint64> round = m_areas.webReview.webReviewRoundOverride()) {
        Views::setSymbol(m_roundsIcon, QStringLiteral("clock.arrow.circlepath"), secondary);
        m_roundsText->setText(tr("Round %1").arg(*round));
    } else {
        Views::setSymbol(m_roundsIcon, QStringLiteral("plus.circle"), secondary);
        m_roundsText->setText(tr("New Round (Round %1)").arg(m_areas.webReview.nextWebReviewRound()));
    }
}

// The one way to open or close the popover, used by the button and by the popover's own hiding, so
// flag, popover and signal stay in agreement.
void WebReviewPane::setShowingRoundsPopover(bool showing)
{
    // Also ends a repeated request, so the signal goes out once per change.
    if (m_showingPopover == showing)
        return;
    m_showingPopover = showing;
    if (showing) {
        openPopover();
    } else if (RoundsPopover *popover = m_popover) {
        // The member is cleared and the connection cut before close(), because closing hides the
        // popover and would otherwise report back into this method.
        m_popover = nullptr;
        popover->disconnect(this);
        popover->close();
        // Possibly inside the popover's own click.
        popover->deleteLater();
    }
    emit showingRoundsPopoverChanged(showing);
}

RoundsPopover *WebReviewPane::roundsPopover() const
{
    return m_popover;
}

void WebReviewPane::openPopover()
{
    // A fresh popover for every opening: an empty filter and nothing hovered.
    m_popover = new RoundsPopover(m_areas, this);
    // Covers a popover that closes by itself. The flag is then reset, so the next click on the
    // button opens a new one.
    connect(m_popover, &RoundsPopover::hidden, this, [this] { setShowingRoundsPopover(false); });
    // Shown after connecting, so that a hide straight afterwards is not missed.
    m_popover->popUp(m_roundsButton);
}

// Builds the pane inside the Web Review tab's frame and hands its footer to the column below the
// form. The pane belongs to the frame, so the returned pointer is for use and not for deleting.
WebReviewPane *WebReviewPane::install(ExportArea &area, const WebReviewAreas &areas)
{
    const Model::ExportTab tab = Model::ExportTab::webReview;
    QWidget *frame = area.paneFrame(tab);
    // Removes the frame's placeholder title before the form moves in. If there is none, the search
    // returns null and the delete does nothing. The search stops at direct children, so a deeper
    // widget of the same name is left alone.
    delete frame->findChild<QWidget *>(QStringLiteral("paneTitle"), Qt::FindDirectChildrenOnly);
    auto *pane = new WebReviewPane(areas, frame);
    area.formColumn(tab)->addWidget(pane);
    area.footerColumn(tab)->addWidget(pane->footer());
    // The pane has already announced its first width from its constructor, before anything could
    // be connected. The frame is therefore given that width directly, and the connection below
    // takes care of later changes.
    area.setPaneWidth(tab, pane->paneWidth());
    // The area is the connection's context, so the lambda's reference to it is not used after the
    // area is gone.
    connect(pane, &WebReviewPane::paneWidthChanged, &area, [&area, tab](int width) { area.setPaneWidth(tab, width); });
    return pane;
}

} // namespace Window
