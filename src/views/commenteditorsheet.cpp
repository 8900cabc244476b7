/*
 * Builds the comment form once, in the constructor, and from then on carries values between its
 * controls and the model's draft. A user edit goes to a setter of the model's CommentEditing; the
 * model's notification comes back to refresh(), which re-reads the whole draft and writes a
 * control only where it differs, so the echo of an edit does not disturb the control it came from.
 * The commit button asks the model to commit and leaves the sheet open itself, while every other
 * way out goes through reject(), which may drop the draft.
 */
#include "views/commenteditorsheet.h"

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "views/roundedbox.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "views/viewstyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace Views {

namespace {

constexpr int fieldHeight = 22;
constexpr int timecodeWidth = 120;
constexpr int nameWidth = 240;
/// The width of the content column: the sheet less its padding, the labels and the spacing.
constexpr int cellWidth = CommentEditorSheet::sheetWidth - 2 * 20 - CommentEditorSheet::labelWidth - 8;

// The label is made without a parent, as are the other controls of the grid; they become children
// of the sheet when the grid is added to the sheet's layout.
QLabel *rowLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFixedWidth(CommentEditorSheet::labelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

StandardTextField *field(const QString &name, const QString &placeholder, const QString &accessible, int width)
{
    auto *edit = new StandardTextField;
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(accessible);
    // A fixed size keeps the field from growing with the grid's content column, which takes all
    // the spare width.
    edit->setFixedSize(width, fieldHeight);
    return edit;
}

/// A plain button that Return never presses: in this form Return belongs to the text.
QPushButton *button(const QString &text, const QString &name)
{
    auto *push = new QPushButton(text);
    push->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, so Return in a single-line
    // field would press one of them. The explicit false still holds once the button has joined the
    // sheet.
    push->setAutoDefault(false);
    push->setDefault(false);
    return push;
}

} // namespace

void makeProminent(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    // Only the enabled look changes: a disabled main action greys out like any button.
    QPalette palette = button->palette();
    // The Disabled group is left out on purpose; its colours stay those the button came with.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, accentColor(palette));
        // The label colour is taken from the same group as the fill it is drawn on, so the two
        // change together when the window loses focus.
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
    button->setPalette(palette);
}

// The model is held by reference and must outlive the sheet. All controls have to exist before the
// connections are made and before the closing refresh(), which writes to every one of them without
// a null check.
CommentEditorSheet::CommentEditorSheet(ConverterModel &model, QUuid draftID, QWidget *parent)
    : QDialog(parent), m_model(model), m_draftID(draftID)
{
    setObjectName(u"commentEditor"_qs);
    setWindowModality(Qt::WindowModal);
    // Only the width is fixed. The height stays free, since refresh() fits it again when the
    // timecode warning comes or goes.
    setFixedWidth(sheetWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);

    m_title = new QLabel;
    m_title->setObjectName(u"editorTitle"_qs);
    applyTextStyle(m_title, TextStyle::headline);
    stack->addWidget(m_title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    // A top-aligned label sits level with the first line of a 22-high field.
    const auto addRow = [grid, top](int row, const QString &label, QWidget *content) {
        QLabel *text = rowLabel(label);
        text->setFixedHeight(fieldHeight);
        grid->addWidget(text, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(content, row, 1, top);
    };
    // This call also creates m_timecode, m_usePlayhead and m_warning, which the connections below
    // rely on; buildMarkerNameCell() does the same for m_markerName.
    addRow(0, tr("Timecode"), buildTimecodeCell());

    m_text = new QPlainTextEdit;
    m_text->setObjectName(u"commentText"_qs);
    m_text->setAccessibleName(tr("Comment text"));
    m_text->setFont(Views::font(TextStyle::body, m_text->font()));
    m_text->setFrameShape(QFrame::NoFrame);
    // Tab leaves the text for the next field; the text itself has no use for tab characters.
    m_text->setTabChangesFocus(true);
    // The editor and its viewport paint no background of their own, so that the fill and the
    // rounded corners of the box around them show through.
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setBackgroundRole(QPalette::NoRole);
    m_text->setStyleSheet(u"QPlainTextEdit { background: transparent; }"_qs);
    auto *textBox = new RoundedBox(QPalette::Base, 6, RoundedBox::Outline::separator);
    textBox->setObjectName(u"commentTextBox"_qs);
    textBox->setFixedHeight(textHeight);
    auto *textLayout = new QVBoxLayout(textBox);
    textLayout->setContentsMargins(4, 4, 4, 4);
    textLayout->addWidget(m_text);
    addRow(1, tr("Comment"), textBox);
    // The content column takes the spare width; the label column stays at labelWidth.
    grid->setColumnStretch(1, 1);
    // The text box fills the cell's width.
    grid->itemAtPosition(1, 1)->setAlignment(Qt::AlignTop);

    m_author = field(u"authorField"_qs, tr("Your name"), tr("Commenter"), nameWidth);
    addRow(2, tr("Author"), m_author);
    addRow(3, tr("Marker Name"), buildMarkerNameCell());

    m_done = new QCheckBox(tr("Already done"));
    m_done->setObjectName(u"alreadyDone"_qs);
    m_done->setToolTip(tr("Starts the exported marker ticked off, the way a review's completed note does."));
    grid->addWidget(m_done, 4, 1, Qt::AlignLeft | Qt::AlignVCenter);
    stack->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = button(tr("Cancel"), u"cancelButton"_qs);
    m_commit = button(tr("Add Comment"), u"commitButton"_qs);
    // Called after button(), it changes the colours only: both leave the button neither default
    // nor auto-default.
    makeProminent(m_commit);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_commit);
    stack->addLayout(buttons);

    // Ctrl+Return on both Return keys commits; Return alone stays with the focused control.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        // animateClick does nothing on a disabled button, so the shortcut cannot commit a draft
        // the model refuses. It shows the press first and emits clicked a moment later.
        connect(shortcut, &QShortcut::activated, m_commit, &QPushButton::animateClick);
    }

    connect(m_timecode, &StandardTextField::edited, &m_model.editing(), &Model::CommentEditing::setDraftTimecode);
    connect(m_author, &StandardTextField::edited, &m_model.editing(), &Model::CommentEditing::setDraftCommenter);
    connect(m_markerName, &StandardTextField::edited, &m_model.editing(), &Model::CommentEditing::setDraftMarkerName);
    // Model updates are written with the signals blocked, so this is the user's typing alone.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_model.editing().setDraftText(m_text->toPlainText()); });
    // The clicked signal comes from the user alone. The toggled signal would also fire when
    // refresh() calls setChecked and would send the model's own value back to it.
    connect(m_done, &QCheckBox::clicked, &m_model.editing(), &Model::CommentEditing::setDraftCompleted);
    connect(m_usePlayhead, &QPushButton::clicked, &m_model.editing(), &Model::CommentEditing::syncDraftTimecodeToPlayhead);
    connect(m_cancel, &QPushButton::clicked, this, &CommentEditorSheet::reject);
    connect(m_commit, &QPushButton::clicked, &m_model, [this] {
        // The button is checked again because an animated click arrives with a delay, in which a
        // refresh may have disabled it.
        if (m_commit->isEnabled())
            m_model.editing().commitCommentDraft();
    });

    // Four separate signals lead to the same full refresh; since it writes only differences, a
    // change that raises several of them costs little more than one.
    for (auto signal : {&Model::CommentEditing::commentDraftChanged, &Model::CommentEditing::commentDraftEdited,
                        &Model::CommentEditing::draftFrameChanged, &Model::CommentEditing::canCommitCommentDraftChanged})
        connect(&m_model.editing(), signal, this, &CommentEditorSheet::refresh);
    // The player can come or go while the sheet is open, and Use Playhead is enabled only while
    // there is one.
    connect(&m_model, &ConverterModel::playerControllerChanged, this, &CommentEditorSheet::refresh);
    refresh();
}

// Stacks the field and its button over the warning line. A hidden warning takes no room in the
// column, so the first row of the form grows and shrinks with it.
QWidget *CommentEditorSheet::buildTimecodeCell()
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_timecode = field(u"timecodeField"_qs, u"00:00:00:00"_qs, tr("Timecode"), timecodeWidth);
    m_usePlayhead = button(tr("Use Playhead"), u"usePlayhead"_qs);
    m_usePlayhead->setToolTip(tr("Move this comment to where the picture is now."));
    row->addWidget(m_timecode);
    row->addWidget(m_usePlayhead);
    row->addStretch(1);
    column->addLayout(row);

    // Symbol and text sit in one widget so that a single setVisible call in refresh() switches
    // both and the layout gives up their space together.
    m_warning = new QWidget;
    m_warning->setObjectName(u"timecodeWarning"_qs);
    auto *warningRow = new QHBoxLayout(m_warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(4);
    auto *symbol = new QLabel;
    setSymbol(symbol, u"exclamationmark.triangle.fill"_qs, warningColor(), pixelSize(TextStyle::caption) + 2);
    auto *text = new QLabel(tr("Not a timecode: use HH:MM:SS:FF."));
    applyTextStyle(text, TextStyle::caption);
    QPalette palette = text->palette();
    // WindowText is the role a label draws its text with, so this colours the words and nothing
    // else.
    palette.setColor(QPalette::WindowText, warningColor());
    text->setPalette(palette);
    warningRow->addWidget(symbol);
    warningRow->addWidget(text);
    warningRow->addStretch(1);
    column->addWidget(m_warning);
    return cell;
}

QWidget *CommentEditorSheet::buildMarkerNameCell()
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_markerName = field(u"markerNameField"_qs, tr("Optional"), tr("Marker Name"), nameWidth);
    column->addWidget(m_markerName);
    auto *caption = new QLabel(
        tr("A short label some NLEs keep apart from the comment text \u2014 Avid\u2019s own Marker Name, for one."));
    caption->setObjectName(u"markerNameCaption"_qs);
    caption->setWordWrap(true);
    applyTextStyle(caption, TextStyle::caption);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, shadeColor(palette, Shade::secondary));
    caption->setPalette(palette);
    // A wrapped label does not report its height to the grid: it gets the height its lines need.
    caption->setFixedSize(cellWidth, caption->heightForWidth(cellWidth));
    column->addWidget(caption);
    return cell;
}

// Runs after every notification, also those set off by typing in this very form, so each write
// below has to be harmless when the control already shows the value.
void CommentEditorSheet::refresh()
{
    const std::optional<CommentDraft> &draft = m_model.editing().commentDraft();
    // Without a draft (the sheet closing) the controls show the fallbacks.
    const bool isNew = !draft || draft->isNew();
    const QString title = isNew ? tr("New Comment") : tr("Edit Comment");
    m_title->setText(title);
    setWindowTitle(title);
    m_commit->setText(isNew ? tr("Add Comment") : tr("Save"));
    m_commit->setEnabled(m_model.editing().canCommitCommentDraft());
    m_usePlayhead->setEnabled(m_model.playerController() != nullptr);

    m_timecode->showValue(draft ? draft->timecode : QString());
    // Setting the plain text anew would move the cursor to the start and clear the undo history,
    // which must not happen at each keystroke.
    writeIfDifferent(m_text, draft ? draft->text : QString(), &QPlainTextEdit::toPlainText,
                     &QPlainTextEdit::setPlainText);
    m_author->showValue(draft ? draft->commenter : QString());
    m_markerName->showValue(draft ? draft->markerName : QString());
    // The cast names the class that declares isChecked and setChecked, so that object and member
    // pointers agree in type.
    writeIfDifferent(static_cast<QAbstractButton *>(m_done), draft ? draft->completed : false,
                     &QAbstractButton::isChecked, &QAbstractButton::setChecked);

    // The warning depends on whether the model has a frame for the draft, not on whether the draft
    // can be committed.
    const bool showsWarning = !m_model.editing().draftFrame().has_value();
    // isVisible() is false for every child until the sheet is on screen, as in the constructor's
    // call. isVisibleTo asks whether the warning would show within the sheet, which is right both
    // before and after.
    if (m_warning->isVisibleTo(this) != showsWarning) {
        m_warning->setVisible(showsWarning);
        // The form's height follows its content.
        if (isVisible())
            QTimer::singleShot(0, this, [this] { adjustSize(); });
        else
            adjustSize();
    }
}

void CommentEditorSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without this the focus would go to the first control in the tab order, the timecode field,
    // and not to the comment.
    m_text->setFocus(Qt::OtherFocusReason);
}

void CommentEditorSheet::reject()
{
    // Escape, Cancel and the title bar end the draft this sheet was opened for, never a newer one.
    if (m_model.editing().commentDraft() && m_model.editing().commentDraft()->id == m_draftID)
        m_model.editing().setCommentDraft(std::nullopt);
    // The sheet closes in either case. If it was opened for draft A and the model now holds draft
    // B, the ids differ and B stays as it is.
    QDialog::reject();
}

} // namespace Views
