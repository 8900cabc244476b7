/*
 * Builds the Final Cut options: marker target and type, library, event, clip suffix and clip name.
 * The constructor lays out two sections, binds the editors to the export settings and the library
 * lookup, and connects their change signals to three sync methods. Those methods derive captions,
 * warnings and row visibility from the models alone, so the widgets hold no state of their own
 * that must be kept in step. The cell builders create the widgets the sync methods use and
 * therefore have to run before the first sync.
 */
#include "window/finalcutpane.h"

#include "views/dialogrules.h"
#include "model/exportsettings.h"
#include "model/librarylookup.h"
#include "views/bindings.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "views/viewstyle.h"
#include "window/elidinglabel.h"
#include "window/librarymenu.h"
#include "window/optionpane.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace Window {

namespace {

/// The tint of the clip name preview.
QColor clipNameTint()
{
    return QColor::fromRgb(114, 79, 233);
}

} // namespace

// The settings and the library are kept by reference and must outlive the pane. The comment
// editing area is not stored; it is only passed on to the footer's warning.
FinalCutPane::FinalCutPane(Model::ExportSettings &settings, Model::LibraryLookup &library,
                           Model::CommentEditing &editing, PickerRequest askForPicker, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_library(library), m_askForPicker(std::move(askForPicker))
{
    setObjectName(QStringLiteral("finalCutPane"));
    OptionPane::formColumn(this);
    QGridLayout *first = OptionPane::addSection(this);
    OptionPane::addEditorRow(first, settings);

    // The picker reads and writes through the two lambdas, and the change signal tells it when the
    // setting was altered elsewhere.
    QComboBox *target = OptionPane::enumPicker<Model::MarkerTarget>(
        settings, Model::allMarkerTargets(), [](Model::MarkerTarget value) { return Model::title(value); },
        [&settings] { return settings.markerTarget(); },
        [&settings](Model::MarkerTarget value) { settings.setMarkerTarget(value); },
        &Model::ExportSettings::markerTargetChanged);
    target->setObjectName(QStringLiteral("markersGo"));
    target->setToolTip(tr("The reference timeline's title is what carries the comments as text burned into the "
                          "picture, readable without Final Cut."));
    OptionPane::addLabeledRow(first, tr("Markers go"), OptionPane::controlCell({target}));

    QComboBox *type = OptionPane::enumPicker<MarkerType>(
        settings, allMarkerTypes(), [](MarkerType value) { return label(value); },
        [&settings] { return settings.markerType(); },
        [&settings](MarkerType value) { settings.setMarkerType(value); }, &Model::ExportSettings::markerTypeChanged);
    type->setObjectName(QStringLiteral("markerType"));
    OptionPane::addLabeledRow(first, tr("Marker type"), OptionPane::controlCell({type}));
    OptionPane::addIncludeCommenterRow(first, settings, tr("Commenter's name in the marker"));

    QGridLayout *second = OptionPane::addSection(this);
    OptionPane::addLabeledRow(second, tr("Library"), libraryCell());

    // The event row is aligned to the top: its label stands beside the 24 high combo box.
    QLabel *eventLabel = OptionPane::rowLabel(tr("Event"));
    eventLabel->setFixedHeight(24);
    eventLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The row number is taken before either widget is added, because adding the label would raise
    // rowCount() and put the cell one row lower.
    const int eventRow = second->rowCount();
    second->addWidget(eventLabel, eventRow, 0, Qt::AlignRight | Qt::AlignTop);
    second->addWidget(eventCell(), eventRow, 1, Qt::AlignLeft | Qt::AlignTop);

    auto *suffix = new StandardTextField;
    suffix->setObjectName(QStringLiteral("clipSuffix"));
    suffix->setPlaceholderText(QStringLiteral("— Comments"));
    suffix->setAccessibleName(tr("Clip suffix"));
    suffix->setFixedSize(236, 22);
    Views::bindText(suffix, &settings, &Model::ExportSettings::clipSuffix, &Model::ExportSettings::setClipSuffix,
                    &Model::ExportSettings::clipSuffixChanged);
    QWidget *suffixCell = OptionPane::controlCell({suffix});
    // Both the row's label and its cell are collected, since hiding one alone would leave half a
    // row. With the clip name below, the list holds four widgets that syncClipRows switches
    // together.
    m_clipRows.append(OptionPane::addLabeledRow(second, tr("Clip Suffix"), suffixCell));
    m_clipRows.append(suffixCell);
    QWidget *nameCell = clipNameCell();
    m_clipRows.append(OptionPane::addLabeledRow(second, tr("Clip Name"), nameCell));
    m_clipRows.append(nameCell);

    // The footer is created with the pane as its parent but put into neither section;
    // installExportPanes passes it to the export area separately.
    m_footer = OptionPane::noCommentWarningLabel(
        editing, [&settings] { return settings.fcpMarkersNeedMedia(); }, settings,
        {&Model::ExportSettings::fcpMarkersNeedMediaChanged}, this);
    m_footer->setObjectName(QStringLiteral("finalCutFooter"));

    // The caption under the library depends on the chosen library and on the reference folders, so
    // a change to either renews the whole row.
    for (auto signal : {&Model::LibraryLookup::libraryLocationChanged, &Model::LibraryLookup::referenceFoldersChanged})
        connect(&library, signal, this, &FinalCutPane::syncLibraryRow);
    connect(&settings, &Model::ExportSettings::useBrowserClipChanged, this, &FinalCutPane::syncClipRows);
    for (auto signal :
         {&Model::ExportSettings::suggestedClipNameChanged, &Model::ExportSettings::clipNameMatchesOriginalChanged})
        connect(&settings, signal, this, &FinalCutPane::syncClipName);
    // The signals report only later changes, so the first state is set by hand. By now the cell
    // builders have created the widgets that these calls dereference.
    syncLibraryRow();
    syncClipRows();
    syncClipName();
}

// isHidden() tells whether the row itself was hidden, so the answer is right even before the
// window is shown, when isVisible() would be false for every widget. The first entry speaks for
// all, as they are switched together.
bool FinalCutPane::showsClipRows() const
{
    return !m_clipRows.constFirst()->isHidden();
}

QWidget *FinalCutPane::libraryCell()
{
    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *menu = new LibraryMenu(m_library, m_askForPicker);
    row->addWidget(menu, 0, Qt::AlignVCenter);
    auto *forget = new QToolButton;
    forget->setObjectName(QStringLiteral("forgetLibrary"));
    forget->setAutoRaise(true);
    Views::setSymbol(forget, QStringLiteral("xmark.circle"), Views::shadeColor(palette(), Views::Shade::secondary));
    forget->setToolTip(tr("Forget this library"));
    forget->setAccessibleName(tr("Forget library"));
    // The button changes only the model; its own disappearance follows from the location's change
    // signal by way of syncLibraryRow.
    connect(forget, &QToolButton::clicked, &m_library, &Model::LibraryLookup::forgetLibrary);
    m_forget = forget;
    row->addWidget(forget, 0, Qt::AlignVCenter);
    row->addStretch();
    // The menu and the forget button share the control column.
    menu->setMaximumWidth(OptionPane::controlWidth - row->spacing() - forget->sizeHint().width());

    // The caption starts empty because syncLibraryRow supplies its text, tooltip and visibility.
    m_libraryCaption = OptionPane::caption(QString());
    m_libraryCaption->setObjectName(QStringLiteral("libraryCaption"));
    return OptionPane::controlCell({top, m_libraryCaption});
}

QWidget *FinalCutPane::eventCell()
{
    auto *event = new ComboBoxField;
    event->setObjectName(QStringLiteral("eventName"));
    event->setPlaceholderText(QStringLiteral("Comments"));
    event->setAccessibleName(tr("Event name"));
    event->lineEdit()->setAccessibleName(event->accessibleName());
    event->setFixedSize(220, 24);
    // The lambda fills the list once now and again at each change of the events. With the combo
    // box as the connection's context, it is never called after the box is gone.
    const auto options = [event, this] { event->setOptions(m_library.availableEvents()); };
    options();
    connect(&m_library, &Model::LibraryLookup::availableEventsChanged, event, options);
    Views::bindText(event, &m_library, &Model::LibraryLookup::eventName, &Model::LibraryLookup::setEventName,
                    &Model::LibraryLookup::eventNameChanged);

    auto *star = new QLabel;
    star->setObjectName(QStringLiteral("eventStar"));
    star->setFixedSize(14, 24);
    star->setAlignment(Qt::AlignCenter);
    Views::setSymbol(star, QStringLiteral("star"), Views::shadeColor(palette(), Views::Shade::secondary), 12);

    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(event);
    row->addWidget(star);
    row->addStretch();

    QLabel *caption = OptionPane::caption(QString());
    caption->setObjectName(QStringLiteral("eventCaption"));
    // The effective event name is looked up rather than the typed one, so the caption describes
    // the event the model will really use. Either a new event list or a new effective name can
    // turn the answer, hence the two connections below.
    const auto sync = [caption, this] {
        // Exact and case-sensitive: "comments" is a new event beside an existing "Comments".
        caption->setText(m_library.availableEvents().contains(m_library.effectiveEventName())
                             ? tr("Existing event: the clip lands in it.")
                             : tr("New event: Final Cut creates it during the import."));
    };
    sync();
    for (auto signal : {&Model::LibraryLookup::availableEventsChanged, &Model::LibraryLookup::effectiveEventNameChanged})
        connect(&m_library, signal, caption, sync);
    return OptionPane::controlCell({top, caption});
}

QWidget *FinalCutPane::clipNameCell()
{
    m_clipNameCaption = OptionPane::caption(tr("Suffix added to the video's name."));
    m_clipNameCaption->setObjectName(QStringLiteral("clipNameCaption"));
    m_sameNameWarning = OptionPane::warningLine();
    m_sameNameWarning->setObjectName(QStringLiteral("sameNameWarning"));
    // The warning line is a composite widget; its text label is found by object name. It must
    // contain a label of that name, here and in syncClipName, as neither checks for a missing one.
    const QList<QLabel *> texts = m_sameNameWarning->findChildren<QLabel *>(QStringLiteral("footerWarningText"));
    Views::applyTextStyle(texts.constFirst(), Views::TextStyle::caption);
    // Shortening in the middle keeps both the start of the name and its end, where the suffix
    // stands, readable.
    m_clipName = new ElidingLabel(Qt::ElideMiddle);
    m_clipName->setObjectName(QStringLiteral("clipName"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(Views::pixelSize(Views::TextStyle::caption));
    m_clipName->setFont(mono);
    // ElidingLabel paints with the window text colour of its palette, so the tint is set in that
    // role.
    QPalette tint = m_clipName->palette();
    tint.setColor(QPalette::WindowText, clipNameTint());
    m_clipName->setPalette(tint);
    // With the width fixed, a long name is shortened instead of widening the control column.
    m_clipName->setFixedWidth(OptionPane::controlWidth);
    QWidget *cell = OptionPane::controlCell({m_clipNameCaption, m_sameNameWarning, m_clipName});
    m_sameNameWarning->setFixedWidth(OptionPane::controlWidth);
    return cell;
}

// Reference folders take precedence over the hint that no library is chosen. One folder "/a/Refs"
// gives “Refs”, and three folders give “Refs” and 2 more. The tooltip is set only in the case with
// neither folders nor library.
void FinalCutPane::syncLibraryRow()
{
    m_forget->setVisible(m_library.libraryLocation().has_value());
    const QStringList &folders = m_library.referenceFolders();
    QString text;
    QString tip;
    if (!folders.isEmpty()) {
        const QString first = QFileInfo(folders.constFirst()).fileName();
        text = folders.size() == 1 ? tr("Also searching “%1”.").arg(first)
                                   : tr("Also searching “%1” and %2 more — see Settings.")
                                         .arg(first)
                                         .arg(folders.size() - 1);
    } else if (!m_library.libraryLocation()) {
        text = tr("Final Cut will ask where to import.");
        tip = tr("No library selected: Final Cut Pro will ask where to import on XML open.");
    }
    m_libraryCaption->setText(text);
    m_libraryCaption->setToolTip(Views::plainToolTip(tip));
    // With a library chosen and no reference folders the text stays empty, and the caption is
    // hidden so that it takes no room in the cell.
    m_libraryCaption->setVisible(!text.isEmpty());
}

// Only the rows as a whole are switched here. Which of the texts inside the name cell shows is
// left to syncClipName, and the two do not disturb each other because a child keeps its own hidden
// flag while its parent is hidden.
void FinalCutPane::syncClipRows()
{
    for (QWidget *widget : std::as_const(m_clipRows))
        widget->setVisible(m_settings.useBrowserClip());
}

// Exactly one of three widgets is left showing: the suffix caption without a suggested name, the
// warning when the name equals the original's, and the tinted preview otherwise.
void FinalCutPane::syncClipName()
{
    const std::optional<QString> name = m_settings.suggestedClipName();
    // This is true only when there is a name, which is what allows the dereference in the warning
    // text below.
    const bool sameName = name && m_settings.clipNameMatchesOriginal();
    m_clipNameCaption->setVisible(!name);
    m_sameNameWarning->setVisible(sameName);
    m_clipName->setVisible(name && !sameName);
    if (sameName) {
        m_sameNameWarning->findChild<QLabel *>(QStringLiteral("footerWarningText"))
            ->setText(tr("“%1” — the same name as the clip already in the library: Final Cut will ask whether to "
                         "replace it.")
                          .arg(*name));
    }
    // The preview is updated even while hidden, and emptied when there is no name, so it never
    // keeps an outdated one.
    m_clipName->setText(name.value_or(QString()));
}

} // namespace Window
