/*
 * Builds the report form and its footer, and keeps both in step with the converter model and its
 * report job. The constructor creates the widgets first and then runs the sync functions once,
 * since the change signals report only later changes. User input goes to the model through
 * setters, and the model's signals lead back to the sync functions, which rewrite the widgets from
 * its current state. The preview sheet is made on demand and refreshed along the same path as the
 * preview button, so the two follow one preview file.
 */
#include "window/reportpane.h"

#include "export/pdfreportbuilder.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/reportjob.h"
#include "views/bindings.h"
#include "views/reportpreviewsheet.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "window/optionpane.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Window {

namespace {

/// The steps of the footer's progress bar, which shows a share from 0 to 1.
constexpr int progressSteps = 1000;

/// A checkbox bound to a flag of the model.
template<typename Object>
QCheckBox *boundToggle(Object &model, const QString &text, bool (Object::*get)() const, void (Object::*set)(bool),
                       void (Object::*changed)())
{
    // Listens to `clicked`, not `toggled`: `setChecked` does not emit `clicked`, so a value coming
    // from the model is not written back to it. The setter's connection has the model as its
    // context and the refresh has the toggle, so each ends when either object is destroyed.
    auto *toggle = OptionPane::oneLineToggle(text);
    toggle->setChecked((model.*get)());
    QObject::connect(toggle, &QCheckBox::clicked, &model, [&model, set](bool on) { (model.*set)(on); });
    QObject::connect(&model, changed, toggle, [toggle, &model, get] {
        Views::writeIfDifferent(toggle, (model.*get)(), &QCheckBox::isChecked, &QCheckBox::setChecked);
    });
    return toggle;
}

/// The label cell of a row without a label: it takes no room of its own.
QWidget *emptyLabelCell()
{
    // With both policies Ignored the layout disregards the cell's size hint, so the placeholder
    // widens neither the label column nor the row.
    auto *cell = new QWidget;
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return cell;
}

void addUnlabeledRow(QGridLayout *section, QWidget *content)
{
    // `rowCount()` is read once, before anything is added: the first `addWidget` enlarges the
    // grid, and a second reading would put the content one row below its label cell.
    const int row = section->rowCount();
    section->addWidget(emptyLabelCell(), row, 0);
    section->addWidget(content, row, 1, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

ReportPane::ReportPane(ConverterModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("reportPane"));
    OptionPane::formColumn(this);
    QGridLayout *first = OptionPane::addSection(this);

    auto *title = new StandardTextField;
    title->setObjectName(QStringLiteral("reportTitle"));
    title->setAccessibleName(tr("Report title"));
    title->setFixedSize(236, 22);
    Views::bindText(title, &model.report(), &Model::ReportJob::reportTitle, &Model::ReportJob::setReportTitle,
                    &Model::ReportJob::reportTitleChanged);
    // Called once by hand and then on each source change, so the greyed title follows the loaded
    // source. It is only a placeholder: the stored report title stays untouched.
    const auto placeholder = [title, &model] {
        const std::optional<CommentSource> &source = model.source();
        title->setPlaceholderText(PDFReportBuilder::defaultTitle(source ? source->name : QString()));
    };
    placeholder();
    connect(&model, &ConverterModel::sourceChanged, title, placeholder);
    QLabel *titleCaption = OptionPane::caption(tr("Optional — defaults to the video's name."));
    titleCaption->setObjectName(QStringLiteral("reportTitleCaption"));
    titleCaption->setToolTip(tr("Heads every copy of the report. Left empty, the video's name is used."));
    OptionPane::addLabeledRow(first, tr("Title"), OptionPane::controlCell({title, titleCaption}));

    // The page size type is spelled out because it cannot be deduced from lambdas passed as
    // `std::function`. The picker finds the current size by its position in `all()`; a size not in
    // that list would give index -1 and leave the picker without a selection.
    QComboBox *paper = OptionPane::enumPicker<PDFReportBuilder::PageSize>(
        model.report(), PDFReportBuilder::PageSize::all(), [](PDFReportBuilder::PageSize size) { return size.label(); },
        [&model] { return model.report().reportPageSize(); },
        [&model](PDFReportBuilder::PageSize size) { model.report().setReportPageSize(size); },
        &Model::ReportJob::reportPageSizeChanged);
    paper->setObjectName(QStringLiteral("paperSize"));
    OptionPane::addLabeledRow(first, tr("Paper size"), OptionPane::controlCell({paper}));

    QGridLayout *second = OptionPane::addSection(this);
    QLabel *include = OptionPane::addLabeledRow(second, tr("Include"), stillsBlock());
    // Centres the label's text line on the checkbox, which is usually taller: a toggle 24 high
    // beside a 16 high font gives a top margin of (24 - 16) / 2 = 4. `stillsBlock()` must have run
    // by now, as it sets `m_stillsToggle`.
    include->setContentsMargins(0, (m_stillsToggle->sizeHint().height() - include->fontMetrics().height()) / 2, 0, 0);
    // This flag belongs to the export settings, not to the report job, so a change made elsewhere
    // in those settings shows here too.
    QCheckBox *commenter =
        boundToggle(model.exports(), tr("Commenter's name beside each note"), &Model::ExportSettings::includeCommenter,
                    &Model::ExportSettings::setIncludeCommenter, &Model::ExportSettings::includeCommenterChanged);
    commenter->setObjectName(QStringLiteral("reportCommenter"));
    addUnlabeledRow(second, commenter);
    addUnlabeledRow(second, previewRow());

    m_footer = makeFooter();

    connect(&model, &ConverterModel::hasVideoChanged, this, &ReportPane::syncStills);
    // File, busy state and page count change through separate signals, yet the button and page
    // count are worked out from all three together, so each signal runs the whole sync.
    for (auto signal : {&Model::ReportJob::reportPreviewFileURLChanged, &Model::ReportJob::isPreviewingReportChanged,
                        &Model::ReportJob::reportPreviewPagesChanged})
        connect(&model.report(), signal, this, &ReportPane::syncPreview);
    syncStills();
    syncPreview();
}

QWidget *ReportPane::stillsBlock()
{
    QCheckBox *toggle = boundToggle(m_model.report(), tr("A still of every commented frame"),
                                    &Model::ReportJob::reportIncludesStills, &Model::ReportJob::setReportIncludesStills,
                                    &Model::ReportJob::reportIncludesStillsChanged);
    toggle->setObjectName(QStringLiteral("reportStills"));
    // Kept for the constructor, which measures it to place the Include label, and for
    // `syncStills()`, which enables it. The caption starts empty and gets its text there as well.
    m_stillsToggle = toggle;
    m_stillsCaption = OptionPane::caption(QString());
    m_stillsCaption->setObjectName(QStringLiteral("reportStillsCaption"));
    return OptionPane::controlCell({toggle, m_stillsCaption});
}

QWidget *ReportPane::previewRow()
{
    auto *row = new QWidget;
    auto *stack = new QHBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_preview = new QToolButton;
    m_preview->setObjectName(QStringLiteral("reportPreviewButton"));
    m_preview->setAutoRaise(true);
    m_preview->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_preview->setText(tr("Preview"));
    Views::setSymbol(m_preview, QStringLiteral("eye"));
    connect(m_preview, &QToolButton::clicked, this, &ReportPane::showPreviewSheet);
    // Empty until `syncPreview()` fills it. Wrapping is turned off so that the count stays on one
    // line beside the button.
    m_pages = OptionPane::caption(QString());
    m_pages->setObjectName(QStringLiteral("reportPages"));
    m_pages->setWordWrap(false);
    stack->addWidget(m_preview);
    stack->addWidget(m_pages);
    stack->addStretch();
    return row;
}

QWidget *ReportPane::makeFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("reportFooter"));
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *progress = new QWidget;
    progress->setObjectName(QStringLiteral("reportProgress"));
    auto *progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(8);
    auto *barRow = new QHBoxLayout;
    barRow->setSpacing(10);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("reportProgressBar"));
    bar->setRange(0, progressSteps);
    bar->setTextVisible(false);
    bar->setAccessibleName(tr("Report progress"));
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelReport"));
    connect(cancel, &QPushButton::clicked, &m_model.report(), &Model::ReportJob::cancelReportBuild);
    barRow->addWidget(bar, 1);
    barRow->addWidget(cancel);
    progressColumn->addLayout(barRow);
    QLabel *reading = OptionPane::caption(tr("Reading the commented frames…"));
    reading->setWordWrap(false);
    progressColumn->addWidget(reading, 0, Qt::AlignRight);
    column->addWidget(progress);

    Model::ReportJob &report = m_model.report();
    // One test serves both the progress block and the warning below: while a report or a preview
    // is being made, the bar shows and the "No comment selected." line is silenced. Both busy
    // signals are passed on so the warning is asked again when work starts or ends.
    const auto busy = [&report] { return report.isBuildingReport() || report.isPreviewingReport(); };
    QWidget *noComment = OptionPane::noCommentWarningLabel(
        m_model.editing(), busy, report,
        {&Model::ReportJob::isBuildingReportChanged, &Model::ReportJob::isPreviewingReportChanged}, footer);
    column->addWidget(noComment, 0, Qt::AlignRight);

    const auto sync = [this, progress, bar, busy] {
        progress->setVisible(busy());
        // Turns the share into whole steps of the bar: 0.375 * 1000 gives 375.
        bar->setValue(int(qRound(m_model.report().reportProgress() * progressSteps)));
    };
    sync();
    for (auto signal : {&Model::ReportJob::isBuildingReportChanged, &Model::ReportJob::isPreviewingReportChanged,
                        &Model::ReportJob::reportProgressChanged})
        connect(&m_model.report(), signal, footer, sync);
    // The footer column is right-aligned; the bar takes the whole width of the pane.
    footer->setMinimumWidth(OptionPane::paneWidth);
    return footer;
}

ReportPreviewSheet *ReportPane::previewSheet() const
{
    // A finished sheet is hidden at once but deleted later from the event loop, so the pointer
    // alone does not prove that a sheet is open.
    return m_sheet && m_sheet->isVisible() ? m_sheet.data() : nullptr;
}

void ReportPane::showPreviewSheet()
{
    if (!m_sheet) {
        m_sheet = new ReportPreviewSheet(window());
        // Every way out of the sheet ends it; the next Preview makes a new one.
        connect(m_sheet, &QDialog::finished, m_sheet, &QObject::deleteLater);
    }
    // Filled before it opens, so the sheet does not first appear without its file or waiting
    // state. `open()` returns at once, and later changes arrive through `syncPreview()`.
    syncSheet();
    m_sheet->open();
}

void ReportPane::syncStills()
{
    const bool hasVideo = m_model.hasVideo();
    // Disabled without a video, the toggle keeps the stored choice for when one is loaded.
    m_stillsToggle->setEnabled(hasVideo);
    // Caption and tooltip change together with the toggle, so a disabled toggle has its reason
    // written beneath it.
    m_stillsCaption->setText(hasVideo ? tr("No video needed to read it later.") : tr("Needs the video (Ctrl+I)."));
    m_stillsCaption->setToolTip(hasVideo
                                    ? tr("The picture travels inside the report, so it can be read without the video.")
                                    : tr("Needs the video: open or locate it (Ctrl+I) to put the frames in the report."));
}

void ReportPane::syncPreview()
{
    const std::optional<QString> &file = m_model.report().reportPreviewFileURL();
    // Counts as generating only while there is no file yet. If a file is still present while a
    // preview is being made, the button stays enabled and gets no "Preparing" description.
    const bool generating = m_model.report().isPreviewingReport() && !file;
    // While the preview is made the footer's bar shows how far it got; the button waits,
    // disabled, where it stands.
    m_preview->setEnabled(file.has_value());
    m_preview->setAccessibleDescription(generating ? tr("Preparing the preview") : QString());
    const qint64 pages = m_model.report().reportPreviewPages();
    // One page has its own wording: 1 gives "1 page", 12 gives "12 pages". A count of 0 is hidden
    // by the next line.
    m_pages->setText(pages == 1 ? tr("1 page") : tr("%1 pages").arg(pages));
    m_pages->setVisible(pages >= 1);
    syncSheet();
}

void ReportPane::syncSheet()
{
    if (!m_sheet)
        return;
    // Tests whether a file is present, and a present file wins over the busy state. Without one,
    // the sheet is told whether a preview is on its way.
    if (const std::optional<QString> &file = m_model.report().reportPreviewFileURL())
        m_sheet->setFile(*file);
    else
        m_sheet->showWaiting(m_model.report().isPreviewingReport());
}

} // namespace Window
