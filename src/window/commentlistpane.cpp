/*
 * Lays out the comment column: a search field, a header with a count summary and a round filter,
 * and a body that switches between the list and two empty pages. User input goes into the editing
 * model, and the pane redraws from the model's signals rather than from the input itself.
 * countIncluded(), showSummary(), showRounds() and showBody() each refresh one part and can be run
 * again at any time. The constructor connects them and then runs them once to fill the pane.
 */
#include "window/commentlistpane.h"

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "views/bindings.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "views/viewstyle.h"
#include "window/commentcommands.h"
#include "window/commentlistview.h"
#include "window/elidingcombobox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Window {

// Picks one of three wordings. With 12 comments, 5 shown and 8 included it gives "5 of 12 · 8
// chosen". With all 12 shown and 8 included it gives "8 of 12 comments" when they make 8 markers,
// and "8 of 12 comments → 10 markers" when they make 10. The marker count is left out while the
// list is narrowed.
QString commentSummary(qint64 total, qint64 shown, qint64 included, qint64 markers)
{
    if (shown != total)
        return CommentListPane::tr("%1 of %2 · %3 chosen").arg(shown).arg(total).arg(included);
    if (markers == included)
        return CommentListPane::tr("%1 of %2 comments").arg(included).arg(total);
    return CommentListPane::tr("%1 of %2 comments → %3 markers").arg(included).arg(total).arg(markers);
}

CommentListPane::CommentListPane(ConverterModel &model, CommentCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(new SearchField(this))
    , m_summary(new QLabel(this))
    , m_round(new ElidingComboBox(this))
    , m_body(new QStackedWidget(this))
    , m_list(new CommentListView(model, commands, m_body))
    , m_addComment(new QPushButton(tr("Add Comment"), this))
{
    setObjectName(QStringLiteral("commentListPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);

    m_search->setObjectName(QStringLiteral("searchComments"));
    m_search->setFixedHeight(24);
    m_search->setPlaceholderText(tr("Search comments"));
    m_search->setAccessibleName(tr("Search comments"));
    Views::bindText(m_search, &m_model.editing(), &Model::CommentEditing::search, &Model::CommentEditing::setSearch,
                    &Model::CommentEditing::searchChanged);
    // The field keeps the request until its focus pass has run.
    connect(&m_model.requests(), &Model::WindowRequests::focusSearchRequested, m_search,
            [this] { m_search->setFocusTrigger(true); });
    // Lowered once the field reports focus, so the trigger does not stay set after the request has
    // been served.
    connect(m_search, &SearchField::focused, m_search, [this] { m_search->setFocusTrigger(false); });
    // Moving down from the field selects the first shown comment; with none shown the selection
    // stays as it is.
    connect(m_search, &SearchField::navigateDown, this, [this] {
        const QList<ReviewComment> &shown = m_model.editing().visibleComments();
        if (!shown.isEmpty())
            m_model.editing().setSelectedCommentID(shown.first().id);
    });
    layout->addWidget(m_search);

    auto *header = new QHBoxLayout;
    m_summary->setObjectName(QStringLiteral("commentSummary"));
    QFont summaryFont = Views::font(Views::TextStyle::subheadline);
    summaryFont.setWeight(QFont::Medium);
    m_summary->setFont(summaryFont);
    QPalette summaryPalette = m_summary->palette();
    summaryPalette.setColor(QPalette::WindowText, Views::shadeColor(summaryPalette, Views::Shade::secondary));
    m_summary->setPalette(summaryPalette);
    header->addWidget(m_summary);
    header->addStretch(1);
    m_round->setObjectName(QStringLiteral("roundFilter"));
    m_round->setAccessibleName(tr("Round"));
    // As wide as the longest title up to the cap, narrower only when the summary needs the room.
    m_round->setMaximumWidth(roundMenuMaximumWidth);
    // activated is emitted for a choice by the user and not for index changes made in code, so
    // refilling the menu in showRounds() does not write to the model.
    connect(m_round, &QComboBox::activated, this, [this](int item) {
        // The "All Rounds" item carries no data; its invalid variant becomes an empty optional,
        // which clears the filter.
        const QVariant value = m_round->itemData(item);
        m_model.editing().setSelectedReviewRound(value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt);
    });
    header->addWidget(m_round);
    layout->addLayout(header);

    m_body->addWidget(m_list);
    m_noResults = makeEmptyState(QStringLiteral("noResults"), QStringLiteral("magnifyingglass"), tr("No Results"),
                                 tr("Check the spelling or try a new search."), nullptr);
    // Built without a parent; makeEmptyState() puts it into its page, which then owns it.
    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    auto *load = new QPushButton(tr("Load Comments…"), buttons);
    // Moved from the pane to the button row of the page for an empty set, so it is seen only while
    // that page is. It is kept as a member because showBody() sets its enablement.
    m_addComment->setParent(buttons);
    m_addComment->setObjectName(QStringLiteral("addComment"));
    // As the toolbar's: a click leaves the focus where it was, so Space cannot open the editor.
    m_addComment->setFocusPolicy(Qt::TabFocus);
    buttonRow->addWidget(m_addComment);
    buttonRow->addWidget(load);
    connect(m_addComment, &QPushButton::clicked, &m_model.editing(), &Model::CommentEditing::beginNewComment);
    // Only asks for the picker through the shared window requests; the pane does not load a file
    // itself.
    connect(load, &QPushButton::clicked, this,
            [this] { m_model.requests().presentPicker(Model::FilePickerKind::commentExport); });
    m_noComments = makeEmptyState(
        QStringLiteral("noComments"), QStringLiteral("text.bubble"), tr("No Comments Yet"),
        tr("Move the picture to a frame worth a note, then add one — or load an existing comments file."), buttons);
    // makeEmptyState() parents a page to the stack but does not add it as one of the stack's
    // pages. Without these two calls setCurrentWidget() could not switch to them.
    m_body->addWidget(m_noResults);
    m_body->addWidget(m_noComments);
    layout->addWidget(m_body, 1);

    // The included counts go over the whole set: a search only changes how many are shown.
    connect(&m_model, &ConverterModel::sourceChanged, this, &CommentListPane::countIncluded);
    for (auto changed : {&Model::CommentEditing::includedCommentCountChanged,
                         &Model::CommentEditing::includedMarkerCountChanged})
        connect(&m_model.editing(), changed, this, &CommentListPane::countIncluded);
    // A change of the visible comments needs just the text again; the included counts kept by
    // countIncluded() are reused.
    connect(&m_model.editing(), &Model::CommentEditing::visibleCommentsChanged, this, &CommentListPane::showSummary);
    connect(&m_model, &ConverterModel::sourceChanged, this, &CommentListPane::showBody);
    connect(&m_model.editing(), &Model::CommentEditing::visibleCommentsChanged, this, &CommentListPane::showBody);
    // The ability to save affects the Add Comment button, which showBody() enables or disables
    // along with its choice of page.
    connect(&m_model, &ConverterModel::canSaveChanged, this, &CommentListPane::showBody);
    connect(&m_model.editing(), &Model::CommentEditing::availableReviewRoundsChanged, this, &CommentListPane::showRounds);
    connect(&m_model.editing(), &Model::CommentEditing::selectedReviewRoundChanged, this, &CommentListPane::showRounds);
    // The menu's titles come from the web review session, so they are rebuilt when its rounds
    // change even if the comments do not.
    connect(&m_model.webReview(), &Model::WebReviewSession::webReviewRoundsChanged, this, &CommentListPane::showRounds);
    // Also writes the summary, so showSummary() needs no call of its own here.
    countIncluded();
    showRounds();
    showBody();
}

// Builds one centred page of icon, heading, text and optional buttons; equal stretches above and
// below keep it in the middle. The buttons may be null, otherwise the page takes them over. The
// caller adds the result to the stack.
QWidget *CommentListPane::makeEmptyState(const QString &name, const QString &symbol, const QString &title,
                                         const QString &description, QWidget *buttons)
{
    auto *page = new QWidget(m_body);
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    auto *icon = new QLabel(page);
    Views::setSymbol(icon, symbol, Views::shadeColor(palette(), Views::Shade::tertiary), 36);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *heading = new QLabel(title, page);
    QFont headingFont = Views::font(Views::TextStyle::title3);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto *text = new QLabel(description, page);
    text->setFont(Views::font(Views::TextStyle::callout));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, Views::shadeColor(textPalette, Views::Shade::secondary));
    text->setPalette(textPalette);
    column->addWidget(text);
    if (buttons) {
        buttons->setParent(page);
        column->addWidget(buttons, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

QWidget *CommentListPane::shownBody() const
{
    return m_body->currentWidget();
}

// Keeps both counts in members so that showSummary() can run on each search change without asking
// for them again.
void CommentListPane::countIncluded()
{
    m_includedComments = m_model.editing().includedCommentCount();
    m_includedMarkers = m_model.editing().includedMarkerCount();
    showSummary();
}

void CommentListPane::showSummary()
{
    // No source counts as a total of 0, the same as a source without comments.
    const qint64 total = m_model.source() ? m_model.source()->comments.size() : 0;
    m_summary->setText(
        commentSummary(total, m_model.editing().visibleComments().size(), m_includedComments, m_includedMarkers));
}

// Rebuilds the menu from the model: the item for all rounds first, then one item per round with
// its number as data.
void CommentListPane::showRounds()
{
    const QList<qint64> rounds = m_model.editing().availableReviewRounds();
    // Hiding the menu leaves the chosen round in force: it filters until set back to all.
    m_round->setVisible(!rounds.isEmpty());
    // Clearing and refilling moves the current index several times; blocked signals keep those
    // passing states from listeners until the function returns.
    const QSignalBlocker blocker(m_round);
    m_round->clear();
    m_round->addItem(tr("All Rounds"));
    for (const qint64 round : rounds)
        m_round->addItem(m_model.webReview().reviewRoundTitle(round), round);
    const std::optional<qint64> &chosen = m_model.editing().selectedReviewRound();
    // Rounds 3 and 5 with 5 chosen select item 2, since item 0 stands for all rounds. A chosen
    // round that is not listed gives -1, which qMax raises to 0; the model's choice is not changed
    // here.
    m_round->setCurrentIndex(chosen ? qMax(0, m_round->findData(*chosen)) : 0);
}

// Chooses the page for the body. The empty set is tested before the empty result, so without
// comments the page offering to add or load some appears even while a search is entered. "No
// Results" thus means that comments exist but none of them is visible.
void CommentListPane::showBody()
{
    m_addComment->setEnabled(m_model.canSave());
    const bool hasComments = m_model.source() && !m_model.source()->comments.isEmpty();
    if (!hasComments)
        m_body->setCurrentWidget(m_noComments);
    else if (m_model.editing().visibleComments().isEmpty())
        m_body->setCurrentWidget(m_noResults);
    else
        m_body->setCurrentWidget(m_list);
}

} // namespace Window
