// The pages of the help, built from four row shapes: numbered steps, bullet lists, export
// cards and the shortcut grid.

#include "views/helpdialog.h"
#include "views/roundedbox.h"
#include "platform/keylabel.h"
#include "views/symbols.h"
#include "views/viewstyle.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Views {

namespace {

// Gives these free functions a tr() of their own. Text is looked up under the context "HelpDialog"
// and comes back unchanged when there is no translation. Callers fill in %1 and the like after the
// lookup, so a translation can move the placeholder within its sentence.
QString tr(const char *text)
{
    return QCoreApplication::translate("HelpDialog", text);
}

// Makes the label that the row shapes below start from; callers change its font or wrapping
// afterwards where they need to. Plain text keeps characters such as < and & from being read as
// markup. The label has no parent until a layout takes it in.
QLabel *text(const QString &content, TextStyle style, Shade shade = Shade::primary)
{
    auto *label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font(style));
    // Primary is the colour a label has anyway. Other shades need a palette of the label's own,
    // and its text colour then no longer follows later changes of the application's palette.
    if (shade != Shade::primary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, shadeColor(palette, shade));
        label->setPalette(palette);
    }
    return label;
}

// Serves between the parts of a page and between the groups of the shortcut grid. Each call makes
// a new line, since a widget can sit in one layout only.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

/// A white number in an accent-coloured circle.
class StepNumber final : public QLabel
{
public:
    explicit StepNumber(const QString &number) : QLabel(number)
    {
        // Equal sides make the ellipse drawn over rect() a circle.
        setFixedSize(26, 26);
        setAlignment(Qt::AlignCenter);
        // Qualified because QWidget::font() hides the free function inside this class.
        setFont(Views::font(TextStyle::headline));
    }

protected:
    // Replaces the label's own painting altogether, so the alignment and font set in the
    // constructor have to be applied again here. The disc comes first, as the number would vanish
    // under it otherwise.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Read at each paint, so the disc follows a change of the palette.
        painter.setBrush(accentColor(palette()));
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, QLabel::text());
    }
};

// Callers fill the layout but pass the widget on, so the widget is returned and the layout handed
// out through layoutOut. That pointer is written without a check and must not be null.
QWidget *column(int spacing, QVBoxLayout **layoutOut)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    // Columns are nested several deep, and default margins would add up to an indent at each
    // level. The space around the whole page comes from HelpDialog::buildPage().
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    *layoutOut = layout;
    return widget;
}

QWidget *stepRow(const QString &number, const QString &title, const QString &description)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Held at the top, so the number stays beside the title when the description wraps onto more
    // lines.
    layout->addWidget(new StepNumber(number), 0, Qt::AlignTop);
    QVBoxLayout *texts = nullptr;
    // A gap of 4 keeps title and description together, against the 14 between whole steps in
    // quickStart().
    QWidget *side = column(4, &texts);
    texts->addWidget(text(title, TextStyle::headline));
    texts->addWidget(text(description, TextStyle::callout, Shade::secondary));
    // The stretch gives the texts all the width that the fixed circle leaves, which is the width
    // they wrap at.
    layout->addWidget(side, 1);
    return row;
}

// One entry of bulletList(). Both texts are shown as they stand, so translating them and filling
// in key labels is up to the caller.
struct Bullet {
    QString title;
    QString description;
};

// Each bullet becomes a row of its own: a dot on the left and, beside it, a column with the bold
// title above the smaller description. Wrapped lines therefore stay clear of the dot.
QWidget *bulletList(const QList<Bullet> &bullets)
{
    QVBoxLayout *layout = nullptr;
    QWidget *list = column(8, &layout);
    // Replaces the zero margins set by column() with an indent of 4 on the left.
    layout->setContentsMargins(4, 0, 0, 0);
    for (const Bullet &bullet : bullets) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        QLabel *dot = text(u"•"_qs, TextStyle::callout);
        // Dot and title share the callout style, so one bold copy of the font serves both and
        // their first lines have the same height.
        QFont bold = dot->font();
        bold.setBold(true);
        dot->setFont(bold);
        // A single character has nothing to wrap; without wrapping the label keeps its natural
        // width and the text column gets the rest.
        dot->setWordWrap(false);
        rowLayout->addWidget(dot, 0, Qt::AlignTop);
        QVBoxLayout *texts = nullptr;
        QWidget *side = column(2, &texts);
        QLabel *title = text(bullet.title, TextStyle::callout);
        title->setFont(bold);
        texts->addWidget(title);
        texts->addWidget(text(bullet.description, TextStyle::caption, Shade::secondary));
        rowLayout->addWidget(side, 1);
        layout->addWidget(row);
    }
    return list;
}

struct Card {
    QString title;
    // A name for symbolIcon(). Only the pointer is kept, which is enough for the string literals
    // in nleGuide(), as they last as long as the program.
    const char *symbol;
    QString description;
    QString instructions;
};

// Stacks three parts: symbol and title on one line, the description, and a shaded box with the
// import instructions. The width of the card comes from the page, so both longer texts wrap to it.
QWidget *exportCard(const Card &card)
{
    QVBoxLayout *layout = nullptr;
    QWidget *widget = column(6, &layout);
    auto *label = new QWidget;
    auto *labelLayout = new QHBoxLayout(label);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->setSpacing(6);
    auto *icon = new QLabel;
    // Drawn once into a pixmap in the accent colour of that moment, unlike StepNumber, which reads
    // the colour at each paint.
    icon->setPixmap(symbolIcon(QString::fromLatin1(card.symbol), accentColor(icon->palette())).pixmap(16, 16));
    labelLayout->addWidget(icon);
    labelLayout->addWidget(text(card.title, TextStyle::headline), 1);
    layout->addWidget(label);
    layout->addWidget(text(card.description, TextStyle::callout, Shade::secondary));
    auto *box = new RoundedBox(Shade::quaternary, 6);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    boxLayout->setSpacing(6);
    QLabel *how = text(tr("How to import:"), TextStyle::caption);
    QFont bold = how->font();
    bold.setBold(true);
    how->setFont(bold);
    // The lead-in stays on one line at its natural width, while the instructions beside it stretch
    // and wrap.
    how->setWordWrap(false);
    // text() offers shades only, so the accent colour needs a copy of the palette with its text
    // colour replaced.
    QPalette palette = how->palette();
    palette.setColor(QPalette::WindowText, accentColor(palette));
    how->setPalette(palette);
    boxLayout->addWidget(how, 0, Qt::AlignTop);
    boxLayout->addWidget(text(card.instructions, TextStyle::caption), 1);
    layout->addWidget(box);
    return widget;
}

QLabel *heading(const QString &content)
{
    QLabel *label = text(content, TextStyle::title2);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Stacks finished parts in the order given. Adding a part to the layout makes it a child of the
// page, so deleting the page deletes them all, and no part may be used in a second page.
QWidget *page(int spacing, const QList<QWidget *> &parts)
{
    QVBoxLayout *layout = nullptr;
    QWidget *widget = column(spacing, &layout);
    for (QWidget *part : parts)
        layout->addWidget(part);
    return widget;
}

// Finds an action's label through shortcutRows(), so a sentence in the guide and the shortcuts
// page show the same keys. For "save" that is the live binding or, with none, the label of Ctrl+S.
// The name has to match a row exactly: an unknown one gives an empty string and leaves a gap in
// the sentence. An empty name would match the first row without an action, the one for Space.
QString key(const ShortcutLookup &lookup, const QString &action)
{
    for (const ShortcutRow &row : shortcutRows()) {
        if (row.actionName == action)
            return shortcutLabel(row, lookup);
    }
    return {};
}

// The steps go into a column of their own with a spacing of 14, and that column is then the last
// part of a page spaced at 18. The steps thus sit closer to each other than to the introduction.
QWidget *quickStart(const ShortcutLookup &lookup)
{
    QVBoxLayout *steps = nullptr;
    QWidget *stepColumn = column(14, &steps);
    steps->addWidget(stepRow(u"1"_qs, tr("Open a Video, an Export, or a Document"),
                             tr("Drop a video to comment on it from scratch, or an export (.csv, .txt, .fiojson, .edl, "
                                ".xml) to convert someone else's review: Frame.io, Vimeo, DaVinci Resolve, Avid Media "
                                "Composer and Premiere Pro exports are recognised. Drop a .vellumar document to carry "
                                "on. %1 opens any of these.")
                                 .arg(key(lookup, u"open"_qs))));
    // One arg() call with three values fills %1 to %3 in a single pass. With chained calls, a
    // label that itself held a percent sign and a digit could be replaced again. The order is
    // addComment, toggleComments, find.
    steps->addWidget(stepRow(u"2"_qs, tr("Write, Edit and Triage"),
                             tr("Stop on a frame and press %1 to write a comment. Double-click any comment, imported "
                                "ones too, to edit it. The comment list (%2) searches (%3) and lets you untick what "
                                "should not be exported.")
                                 .arg(key(lookup, u"addComment"_qs), key(lookup, u"toggleComments"_qs),
                                      key(lookup, u"find"_qs))));
    steps->addWidget(stepRow(u"3"_qs, tr("Save Your Work"),
                             tr("%1 saves the video reference and the comments to a .vellumar document. Comments "
                                "written here exist nowhere else until you save.")
                                 .arg(key(lookup, u"save"_qs))));
    steps->addWidget(stepRow(u"4"_qs, tr("Connect Video & Library (Optional)"),
                             tr("For an imported export, drag in the reviewed video or choose the Final Cut Pro "
                                "library to get exact frame previews and browser clips.")));
    // %2 and %3 are the first and last showTab rows, so by default the sentence reads Ctrl+1 to
    // Ctrl+6. A further tab in shortcutRows() means changing the last name here as well.
    steps->addWidget(stepRow(u"5"_qs, tr("Choose NLE & Export"),
                             tr("Pick a tab (Review, PDF, SRT, or NLE with the editor of your choice), adjust its "
                                "options and export with the Export button or %1. %2 to %3 jump straight to a format, "
                                "as listed under View ▸ Export Format.")
                                 .arg(key(lookup, u"export"_qs), key(lookup, u"showTab1"_qs),
                                      key(lookup, u"showTab6"_qs))));
    return page(18, {heading(tr("Welcome to Vellumar")),
                     text(tr("Vellumar is where video review comments are written and where they end up. Write them "
                             "on the video itself, or bring them in from Frame.io, Vimeo, any CSV or a DaVinci "
                             "Resolve marker EDL. Then send them to your editing software as markers, clips or "
                             "subtitles, or to a client as a PDF report or a web page they can comment on."),
                          TextStyle::body, Shade::secondary),
                     divider(), stepColumn});
}

QWidget *writing(const ShortcutLookup &lookup)
{
    // Looked up once, as both the Delete bullet and the Undo paragraph name it.
    const QString undo = key(lookup, u"undo"_qs);
    // The Delete bullet shows two keys, deleteComment in its title and undo in its description.
    // Each translated string counts its placeholders for itself, so both use %1 and have an arg()
    // call of their own.
    return page(
        14,
        {heading(tr("Writing Comments")),
         text(tr("Every comment can be written, rewritten and deleted, typed and imported ones alike. The imported "
                 "file itself is never changed: a rewrite lives only in Vellumar, and the export stays exactly as "
                 "the review platform wrote it."),
              TextStyle::callout, Shade::secondary),
         bulletList({
             {tr("Add (%1)").arg(key(lookup, u"addComment"_qs)),
              tr("The new comment starts on the frame the picture is stopped on, and playback pauses so it stays "
                 "there. \"Use Playhead\" moves it to wherever you scrub next.")},
             {tr("Edit"), tr("Double-click a comment in the list, or use Edit ▸ Edit Comment…. Changing its timecode "
                             "moves it, and the list reorders itself in time.")},
             {tr("Delete (%1)").arg(key(lookup, u"deleteComment"_qs)),
              tr("The comment goes at once and %1 brings it back. To leave a comment out of an export without "
                 "losing it, untick it instead.")
                  .arg(undo)},
             {tr("Mark as Done"), tr("The same tick a review platform's \"completed\" flag sets; the exported marker "
                                     "starts ticked off.")},
             {tr("Marker Name"), tr("A short label some editors keep apart from the comment text (Avid's Marker Name, "
                                    "for one). Set it in the comment editor; imports and exports that know it keep it.")},
         }),
         divider(), text(tr("Undo"), TextStyle::headline),
         text(tr("%1 undoes anything done to a comment: writing, rewriting, deleting, ticking off, and unticking a "
                 "whole list at once. The Edit menu names what it will undo. Text fields keep their own undo while "
                 "you type in them.")
                  .arg(undo),
              TextStyle::callout, Shade::secondary),
         divider(), text(tr("Saving"), TextStyle::headline),
         text(tr("Comments written here live only in memory until you save. %1 writes a .vellumar document with the "
                 "video it refers to, the frame rate and duration, and every comment. Reopening it brings the video "
                 "back with the comments, as long as the video is still on this computer. The document is plain "
                 "JSON: it can be read, compared and kept in a repository.")
                  .arg(key(lookup, u"save"_qs)),
              TextStyle::callout, Shade::secondary),
         text(tr("Exports are something else: an .fcpxml or an .edl is a marker list for an editor, not a copy of "
                 "your work. Saving the document is what keeps the comments."),
              TextStyle::callout, Shade::secondary)});
}

// Takes no lookup, unlike the other section builders: its text points to menu commands by name and
// shows no keys. A placeholder added here would need the parameter, and helpPage() would have to
// pass it.
QWidget *webReview()
{
    return page(
        14, {heading(tr("Web Review")),
             text(tr("One self-contained .html page for a client without editing software: they open it in any "
                     "browser, watch the video and leave timecoded comments. Nothing to install, no account, "
                     "nothing uploaded."),
                  TextStyle::callout, Shade::secondary),
             bulletList({
                 {tr("Video"), tr("How the client gets the video. Vimeo: paste a link (Vimeo only; YouTube's player "
                                  "does not load from a saved page). Local: the client picks the file when opening "
                                  "the page, so send it along. Download: paste a WeTransfer, Smash or similar link; "
                                  "the page shows a download button, then asks for the file the same way.")},
                 {tr("Rounds Log"), tr("Every page you make is one round, numbered for you, and every comment that "
                                       "comes back is tagged with its round. The log lists past rounds with their "
                                       "note, date and number of replies; choose one to carry on with it, or "
                                       "\"New Round\" to count up again.")},
                 {tr("Round note"), tr("An optional line at the top of the page (\"after color grading\", say), also "
                                       "kept in the Rounds Log.")},
             }),
             divider(), text(tr("Getting replies back"), TextStyle::headline),
             text(tr("The client downloads the comments from the page as a file; where the browser allows it, "
                     "\"Share file\" hands it to mail or a messaging app. Bring it in with File ▸ Import Web Review "
                     "Reply… or from the Rounds Log: its comments arrive tagged with the round they answer, in one "
                     "undo step."),
                  TextStyle::callout, Shade::secondary)});
}

// Describes the formats as data first and turns them into widgets in one loop, so another format
// needs only another entry. The order of the entries is their order on the page.
QWidget *nleGuide(const ShortcutLookup &lookup)
{
    // Shared by the Premiere and Avid cards, whose own marker exports can be opened as well.
    const QString open = key(lookup, u"open"_qs);
    // The titles do not go through tr() and stay the same in each language; descriptions and
    // instructions are translated. The symbol has to be a name that symbolIcon() can draw.
    const QList<Card> cards{
        {u"Web Review (.html)"_qs, "person.crop.circle.badge.checkmark",
         tr("One self-contained web page in which a client watches the video in any browser and leaves timecoded "
            "comments: no installation, no account, no upload. The video comes from a Vimeo link, a local file the "
            "client picks, or a transfer link downloaded first."),
         tr("The one export that comes back: once the client has downloaded the comments, File ▸ Import Web Review "
            "Reply… (or the Rounds Log in the Web Review tab) brings them in, tagged with their round.")},
        {u"Apple Final Cut Pro (.fcpxml)"_qs, "film",
         tr("An .fcpxml file: markers go straight onto browser clips in a chosen event, or onto a reference timeline "
            "with Text Block titles."),
         tr("In Final Cut Pro: Choose File > Import > XML… and select the exported .fcpxml file.")},
        {u"DaVinci Resolve (.edl)"_qs, "paintpalette",
         tr("A CMX3600 marker EDL with the chosen marker colour and timeline start timecode."),
         tr("In DaVinci Resolve: Open your timeline, right-click it in the Media Pool, and choose Timelines > Import "
            "> Timeline Markers from EDL…")},
        {u"Adobe Premiere Pro (.xml)"_qs, "play.rectangle",
         tr("A Final Cut Pro 7 compatible XML sequence with frame-accurate markers and notes; the reviewed video "
            "comes along on its own track when Vellumar has it. Premiere's own tab-delimited marker export opens "
            "too (%1), to bring markers made in Premiere in.")
             .arg(open),
         tr("In Premiere Pro: Choose File > Import… (or drag the .xml file into the Project panel). It always lands "
            "as a new sequence, never a bare clip.")},
        {u"Avid Media Composer (.txt)"_qs, "squares.below.rectangle",
         tr("A tab-delimited locators file with a chosen track (V1, say) and marker colour. Avid's own Marker export "
            "and its Locators XML open too (%1), each marker's Marker Name included.")
             .arg(open),
         tr("In Avid Media Composer: Open Tools > Markers, right-click the Markers window, and choose Import "
            "Markers…")},
        {u"SubRip Subtitles (.srt)"_qs, "captions.bubble",
         tr("Standard .srt captions for client review in any media player."),
         tr("Open the video in any player and load the subtitle file, or import the .srt into your NLE's subtitle "
            "track.")},
        {u"PDF Report (.pdf)"_qs, "doc.richtext",
         tr("The review as a document to read rather than import: every comment with its timecode, frame number and "
            "a still of its frame."),
         tr("Nothing to import: attach the file to an e-mail. The frames travel inside it, so the reader needs no "
            "video, player or account. The Share button in the toolbar (%1) sends whatever the open tab exports, "
            "here the report.")
             .arg(key(lookup, u"share"_qs))},
    };
    QList<QWidget *> parts;
    for (const Card &card : cards) {
        // Puts a line before each card but the first: seven cards get six dividers, thirteen parts
        // in all.
        if (!parts.isEmpty())
            parts.append(divider());
        parts.append(exportCard(card));
    }
    // The spacing of 20 applies above and below each divider. There is no heading among the parts,
    // so the page opens with the first card.
    return page(20, parts);
}

// The three sample values in the first bullet name the same moment at 24 frames per second:
// 00:00:08:19 is 8 × 24 + 19 = frame 211, and 211 / 24 is about 8.79 seconds. Change one and the
// others have to follow.
QWidget *csvMapping(const ShortcutLookup &lookup)
{
    return page(14, {heading(tr("Custom CSV Column Mapping")),
                     text(tr("Vellumar recognises the usual column headers of Frame.io, Vimeo and spreadsheets "
                             "(Timecode, Frame, In, Comment, Text, Note, Author, Complete and the like)."),
                          TextStyle::callout, Shade::secondary),
                     text(tr("If your CSV uses non-standard column names or a custom dialect, choose File > Choose "
                             "CSV Columns… (%1) to manually map:")
                              .arg(key(lookup, u"chooseCSVColumns"_qs)),
                          TextStyle::callout),
                     bulletList({
                         {tr("Time / Frame (Required)"),
                          u"The column containing timestamps (00:00:08:19), seconds (8.79), or frame numbers (211)."_qs},
                         {tr("Text / Comment (Required)"), u"The column containing the review comment note."_qs},
                         {tr("Commenter / Author (Optional)"), u"The author name prefixed to the marker label."_qs},
                         {tr("Completed (Optional)"), u"Flags markers as resolved/ticked if marked complete in review."_qs},
                         {tr("Filename (Optional)"), u"Associates comments with the reviewed media file."_qs},
                     })});
}

// Lays the rows out in two columns, keys on the left and description on the right, with a line
// between groups. The labels are fixed when the grid is built, so a binding changed later shows
// only on a new page.
QWidget *shortcuts(const ShortcutLookup &lookup)
{
    auto *grid = new RoundedBox(Shade::quaternary, 8);
    grid->setObjectName(QStringLiteral("shortcutGrid"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(10);
    // Counts dividers as well as shortcuts, so it runs ahead of the position in shortcutRows().
    // Group 1 fills grid rows 0 to 2, the divider takes row 3, and group 2 starts at row 4.
    int gridRow = 0;
    // Below any group number in use, which marks that no row has been placed and keeps a line from
    // appearing above the first one.
    int group = -1;
    for (const ShortcutRow &row : shortcutRows()) {
        // Compares with the row before only, so the rows of a group have to stand together in
        // shortcutRows(). A group number that came back later would get a divider of its own.
        if (group >= 0 && row.group != group) {
            QFrame *line = divider();
            line->setContentsMargins(0, 4, 0, 4);
            // Spans both columns; the increment leaves the next grid row free for the shortcut
            // that opened the group.
            layout->addWidget(line, gridRow++, 0, 1, 2);
        }
        group = row.group;
        auto *keyBox = new RoundedBox(Shade::tertiary, 4);
        auto *keyLayout = new QHBoxLayout(keyBox);
        keyLayout->setContentsMargins(6, 2, 6, 2);
        QLabel *label = text(shortcutLabel(row, lookup), TextStyle::body);
        label->setObjectName(QStringLiteral("shortcutKey"));
        // Ties the label to its action, since the text alone does not tell which action it belongs
        // to. Empty for keys that no menu carries.
        label->setProperty("actionName", row.actionName);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font brings its own size, so the size of the body style is set on it
        // to match the rest of the page.
        mono.setPixelSize(pixelSize(TextStyle::body));
        mono.setBold(true);
        label->setFont(mono);
        // A combination such as Ctrl+Shift+N stays in one piece, and the widest box sets the width
        // of the first column.
        label->setWordWrap(false);
        keyLayout->addWidget(label);
        // With an alignment given, the box keeps its own size instead of filling the cell, so its
        // background fits closely around the keys.
        layout->addWidget(keyBox, gridRow, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(text(row.description, TextStyle::callout), gridRow, 1);
        ++gridRow;
    }
    // Spare width goes to the descriptions, which wrap; the key column stays as narrow as its
    // widest box.
    layout->setColumnStretch(1, 1);
    return page(16, {heading(tr("Keyboard Shortcuts")), grid});
}

} // namespace

// Feeds both the shortcuts page and key(). An action name has to equal the object name of its
// QAction: otherwise the lookup finds nothing and the row shows its default keys with no sign of
// the mismatch. A row with neither action name nor fixed label, such as the one for Space, shows
// its keys as given here.
QList<ShortcutRow> shortcutRows()
{
    using K = QKeySequence;
    // There is no lookup at hand in this function, so the label comes from the default keys. They
    // have to stay equal to those of the addComment row, which the row for C refers to.
    const QString addComment = Platform::keyLabel(K(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The values of a row are group, action name, keys, fixed label and description, in that
    // order; {} leaves one empty. Rows are shown in this order, so a new one belongs beside the
    // others of its group.
    return {
        {1, {}, K(Qt::Key_Space), {}, tr("Play or pause the video")},
        {1, {}, {}, u"J / K / L"_qs, tr("Play backward / pause / play forward — press again to speed up")},
        {1, {}, {}, u"← / →"_qs, tr("Step back or forward one frame")},
        {2, u"addComment"_qs, K(Qt::CTRL | Qt::SHIFT | Qt::Key_N), {}, tr("Write a comment at the current frame")},
        {2, {}, K(Qt::Key_C), {}, tr("Write a comment at the current frame — same as %1").arg(addComment)},
        {2, {}, K(Qt::Key_Return), {}, tr("Edit the selected comment")},
        {2, u"deleteComment"_qs, K(Qt::Key_Delete), {}, tr("Delete the selected comment")},
        {2, u"undo"_qs, K(Qt::CTRL | Qt::Key_Z), {}, tr("Undo the last change to a comment")},
        {3, u"open"_qs, K(Qt::CTRL | Qt::Key_O), {},
         tr("Open a video, an export (.csv, .txt, .fiojson, .edl, .xml) or a document")},
        {3, u"save"_qs, K(Qt::CTRL | Qt::Key_S), {}, tr("Save the Vellumar document")},
        {3, u"saveAs"_qs, K(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {}, tr("Save the Vellumar document as…")},
        {3, u"export"_qs, K(Qt::CTRL | Qt::Key_E), {}, tr("Export using active NLE format tab")},
        {3, u"locateMedia"_qs, K(Qt::CTRL | Qt::Key_I), {}, tr("Locate / Choose reviewed video media")},
        {3, u"chooseCSVColumns"_qs, K(Qt::CTRL | Qt::SHIFT | Qt::Key_C), {},
         tr("Choose CSV column mapping (when CSV is open)")},
        {3, u"closeWindow"_qs, K(Qt::CTRL | Qt::Key_W), {}, tr("Close the window")},
        {4, u"find"_qs, K(Qt::CTRL | Qt::Key_F), {}, tr("Find / search comments")},
        {4, u"checkAll"_qs, K(Qt::CTRL | Qt::ALT | Qt::Key_A), {}, tr("Check all visible comments")},
        {4, u"uncheckAll"_qs, K(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_A), {}, tr("Uncheck all visible comments")},
        {5, u"toggleComments"_qs, K(Qt::CTRL | Qt::ALT | Qt::Key_S), {}, tr("Toggle comments sidebar / inspector")},
        {5, u"showTab1"_qs, K(Qt::CTRL | Qt::Key_1), {}, tr("Switch to Final Cut Pro tab")},
        {5, u"showTab2"_qs, K(Qt::CTRL | Qt::Key_2), {}, tr("Switch to DaVinci Resolve tab")},
        {5, u"showTab3"_qs, K(Qt::CTRL | Qt::Key_3), {}, tr("Switch to Premiere Pro tab")},
        {5, u"showTab4"_qs, K(Qt::CTRL | Qt::Key_4), {}, tr("Switch to Avid Media Composer tab")},
        {5, u"showTab5"_qs, K(Qt::CTRL | Qt::Key_5), {}, tr("Switch to Subtitles (.srt) tab")},
        {5, u"showTab6"_qs, K(Qt::CTRL | Qt::Key_6), {}, tr("Switch to PDF Report tab")},
        {5, u"showWelcome"_qs, K(Qt::CTRL | Qt::SHIFT | Qt::Key_1), {}, tr("Show the Welcome window")},
        {6, u"share"_qs, K(Qt::CTRL | Qt::SHIFT | Qt::Key_E), {}, tr("Share what the open tab exports")},
        {7, u"help"_qs, K(Qt::Key_F1), {}, tr("Show Vellumar Help")},
    };
}

// Builds the page anew at each call and returns it without a parent; HelpDialog::buildPage() puts
// it into a layout, which takes it over. The lookup is used only while the page is being built and
// is not kept by any widget, so the reference need not outlive the call.
QWidget *helpPage(HelpDialog::Section section, const ShortcutLookup &lookup)
{
    switch (section) {
    case HelpDialog::Section::quickStart:
        return quickStart(lookup);
    case HelpDialog::Section::writing:
        return writing(lookup);
    case HelpDialog::Section::webReview:
        return webReview();
    case HelpDialog::Section::nleGuide:
        return nleGuide(lookup);
    case HelpDialog::Section::csvMapping:
        return csvMapping(lookup);
    case HelpDialog::Section::shortcuts:
        return shortcuts(lookup);
    }
    // Reached only by a value outside the enumeration. An empty widget rather than null lets the
    // caller add the result to its layout without a check.
    return new QWidget;
}

} // namespace Views
