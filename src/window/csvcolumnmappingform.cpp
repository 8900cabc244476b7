#include "window/csvcolumnmappingform.h"

#include "model/convertermodel.h"
#include "model/importsettings.h"
#include "views/commenteditorsheet.h"
#include "views/dialogrules.h"
#include "views/roundedbox.h"
#include "views/viewstyle.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <QtMath>

#include <array>

namespace Window {

namespace {

using Column = CSVColumnMappingForm::Column;

constexpr std::array columns{Column::time,       Column::text,  Column::file, Column::author, Column::completed,
                             Column::annotation, Column::reply, Column::type};

std::optional<QString> Model::PendingCSVMapping::*fieldOf(Column column)
{
    switch (column) {
    case Column::time:
        return &Model::PendingCSVMapping::timeColumn;
    case Column::text:
        return &Model::PendingCSVMapping::textColumn;
    case Column::file:
        return &Model::PendingCSVMapping::fileColumn;
    case Column::author:
        return &Model::PendingCSVMapping::authorColumn;
    case Column::completed:
        return &Model::PendingCSVMapping::completedColumn;
    case Column::annotation:
        return &Model::PendingCSVMapping::annotationColumn;
    case Column::reply:
        return &Model::PendingCSVMapping::replyColumn;
    case Column::type:
        return &Model::PendingCSVMapping::typeColumn;
    }
    return &Model::PendingCSVMapping::timeColumn;
}

QString labelOf(Column column)
{
    switch (column) {
    case Column::time:
        return CSVColumnMappingForm::tr("Time");
    case Column::text:
        return CSVColumnMappingForm::tr("Text");
    case Column::file:
        return CSVColumnMappingForm::tr("Filename");
    case Column::author:
        return CSVColumnMappingForm::tr("Commenter");
    case Column::completed:
        return CSVColumnMappingForm::tr("Completed");
    case Column::annotation:
        return CSVColumnMappingForm::tr("Annotation");
    case Column::reply:
        return CSVColumnMappingForm::tr("Reply");
    case Column::type:
        return CSVColumnMappingForm::tr("Marker Type");
    }
    return {};
}

/// Time and Text must name a column; the others may name none.
bool offersNone(Column column)
{
    return column != Column::time && column != Column::text;
}

/// Spacing between two columns of the preview.
constexpr int previewColumnSpacing = 12;

/// The widths of many short cells in one font: a Latin character's advance is measured once and
/// the advances are summed; a text with any other character is measured whole, as it shapes.
class CellWidths
{
public:
    explicit CellWidths(const QFont &font) : m_metrics(font) { m_advances.fill(-1); }

    [[nodiscard]] int width(const QString &text)
    {
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.unicode() >= m_advances.size())
                return qCeil(m_metrics.horizontalAdvance(text)) + 1;
            qreal &advance = m_advances[c.unicode()];
            if (advance < 0)
                advance = m_metrics.horizontalAdvance(c);
            sum += advance;
        }
        return qCeil(sum) + 1;
    }
    [[nodiscard]] int height() const { return qCeil(m_metrics.height()); }

private:
    QFontMetricsF m_metrics;
    /// Up to the end of Latin Extended-B, where no character joins its neighbours.
    std::array<qreal, 0x250> m_advances;
};

} // namespace

/// The preview's rows for one item view: the header row first (bold), then the sample rows, each
/// cut or filled with empty cells to the number of headers.
class CSVPreviewModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<QStringList> rows, int columns)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns = columns;
        endResetModel();
    }
    [[nodiscard]] const QList<QStringList> &rows() const { return m_rows; }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    [[nodiscard]] QFont font(int row) const
    {
        QFont font = Views::font(Views::TextStyle::caption);
        font.setBold(row == 0);
        return font;
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_rows[index.row()].value(index.column());
        case Qt::FontRole:
            return font(index.row());
        case Qt::ForegroundRole:
            if (index.row() > 0)
                return Views::shadeColor(QGuiApplication::palette(), Views::Shade::secondary);
            return {};
        default:
            return {};
        }
    }

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
};

/// The headers as the items of a column menu, shared by the menus that list them alike: "None"
/// first where the field may name no column; every other item carries its header as its value.
class HeaderChoices final : public QAbstractListModel
{
public:
    enum class NoneItem { offered, notOffered };

    HeaderChoices(NoneItem none, QObject *parent)
        : QAbstractListModel(parent), m_offersNone(none == NoneItem::offered)
    {
    }

    void setHeaders(const QStringList &headers)
    {
        beginResetModel();
        m_headers = headers;
        endResetModel();
    }
    /// The row of the item for this value; -1 when none stands for it.
    [[nodiscard]] int rowOf(const std::optional<QString> &value) const
    {
        const int first = m_offersNone ? 1 : 0;
        if (!value)
            return m_offersNone ? 0 : -1;
        const qsizetype at = m_headers.indexOf(*value);
        return at < 0 ? -1 : int(at) + first;
    }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size()) + (m_offersNone ? 1 : 0);
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int header = index.row() - (m_offersNone ? 1 : 0);
        if (role == Qt::DisplayRole)
            return header < 0 ? CSVColumnMappingForm::tr("None") : m_headers[header];
        if (role == Qt::UserRole && header >= 0)
            return m_headers[header];
        return {};
    }

private:
    bool m_offersNone;
    QStringList m_headers;
};

CSVColumnMappingForm::CSVColumnMappingForm(ConverterModel &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setObjectName(u"csvColumnMapping"_qs);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Choose CSV Columns"));
    setFixedWidth(formWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);

    auto *title = new QLabel(tr("Choose CSV Columns"));
    Views::applyTextStyle(title, Views::TextStyle::headline);
    stack->addWidget(title);
    auto *explanation = new QLabel(tr("Vellumar reads the columns it can find on its own; use this to point it at the "
                                      "right ones by hand, or fix a guess that turns out to be wrong."));
    explanation->setWordWrap(true);
    Views::applyTextStyle(explanation, Views::TextStyle::callout);
    QPalette secondary = explanation->palette();
    secondary.setColor(QPalette::WindowText, Views::shadeColor(secondary, Views::Shade::secondary));
    explanation->setPalette(secondary);
    stack->addWidget(explanation);

    m_previewBox = new Views::RoundedBox(Views::Shade::quaternary, 6);
    m_previewBox->setObjectName(u"csvPreview"_qs);
    m_previewBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *boxLayout = new QVBoxLayout(m_previewBox);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    // One item view over every row: a file may be thousands of columns wide.
    m_previewModel = new CSVPreviewModel(this);
    m_previewView = new QTableView;
    m_previewView->setObjectName(u"csvPreviewRows"_qs);
    m_previewView->setModel(m_previewModel);
    m_previewView->setFrameShape(QFrame::NoFrame);
    m_previewView->horizontalHeader()->hide();
    m_previewView->verticalHeader()->hide();
    m_previewView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_previewView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_previewView->setShowGrid(false);
    m_previewView->setSelectionMode(QAbstractItemView::NoSelection);
    m_previewView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewView->setFocusPolicy(Qt::NoFocus);
    m_previewView->setWordWrap(false);
    m_previewView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_previewView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_previewView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rounded box behind shows through.
    m_previewView->viewport()->setAutoFillBackground(false);
    boxLayout->addWidget(m_previewView);
    stack->addWidget(m_previewBox);

    // The menus of the fields that may name no column share one list of choices, the Time and
    // Text menus another: the headers are listed once, however many columns the file has.
    m_choicesWithNone = new HeaderChoices(HeaderChoices::NoneItem::offered, this);
    m_choices = new HeaderChoices(HeaderChoices::NoneItem::notOffered, this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    int row = 0;
    for (Column column : columns) {
        if (column == Column::file) {
            auto *divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setForegroundRole(QPalette::Mid);
            divider->setContentsMargins(0, 2, 0, 2);
            grid->addWidget(divider, row++, 0, 1, 2);
        }
        auto *label = new QLabel(labelOf(column));
        label->setFixedWidth(labelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *picker = new QComboBox;
        picker->setObjectName(u"picker"_qs + QString::number(static_cast<int>(column)));
        picker->setAccessibleName(labelOf(column));
        // Sized by the column of the form, not by measuring every header.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(12);
        picker->setModel(choicesFor(column));
        if (auto *list = qobject_cast<QListView *>(picker->view()))
            list->setUniformItemSizes(true);
        label->setBuddy(picker);
        connect(picker, &QComboBox::activated, this, [this, column](int index) { choose(column, index); });
        m_pickers.append(picker);
        grid->addWidget(label, row, 0);
        grid->addWidget(picker, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    stack->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setObjectName(u"cancelButton"_qs);
    m_cancel->setAutoDefault(false);
    m_use = new QPushButton(tr("Use These Columns"));
    m_use->setObjectName(u"useButton"_qs);
    Views::makeProminent(m_use);
    // Return chooses these columns; the dialog presses its default button only while enabled.
    m_use->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_use);
    stack->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_use, &QPushButton::clicked, this, [this] {
        if (m_use->isEnabled())
            m_model.applyPendingCSVMapping();
    });
    connect(&m_model.imports(), &Model::ImportSettings::csvPreviewChanged, this, [this] {
        rebuildPreview();
        refresh();
        fitHeight();
    });
    connect(&m_model.imports(), &Model::ImportSettings::pendingCSVMappingChanged, this, &CSVColumnMappingForm::refresh);
    rebuildPreview();
    refresh();
    fitHeight();
}

QAbstractScrollArea *CSVColumnMappingForm::previewScroll() const
{
    return m_previewView;
}

QComboBox *CSVColumnMappingForm::picker(Column column) const
{
    return m_pickers.value(static_cast<int>(column));
}

HeaderChoices *CSVColumnMappingForm::choicesFor(Column column) const
{
    return offersNone(column) ? m_choicesWithNone : m_choices;
}

void CSVColumnMappingForm::rebuildPreview()
{
    const std::optional<CommentParser::CSVPreview> &preview = m_model.imports().csvPreview();
    const QStringList headers = preview ? preview->headers : QStringList();
    m_choicesWithNone->setHeaders(headers);
    m_choices->setHeaders(headers);

    const bool shows = preview && !preview->sampleRows.isEmpty();
    m_previewBox->setVisible(shows);
    QList<QStringList> rows;
    if (shows) {
        rows.append(headers);
        // Short rows end in empty cells; values past the last header are not shown.
        for (const QStringList &values : preview->sampleRows)
            rows.append(values.mid(0, headers.size()));
    }
    const int columns = int(headers.size());
    m_previewModel->setRows(rows, shows ? columns : 0);
    if (!shows)
        return;

    // Each column as wide as its widest cell, and 12 apart.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_previewView) + 1);
    CellWidths headerWidths(m_previewModel->font(0));
    CellWidths cellWidths(m_previewModel->font(1));
    QHeaderView *sections = m_previewView->horizontalHeader();
    // A header that is not drawing sizes a section without finding every section's place anew.
    sections->setUpdatesEnabled(false);
    int total = 0;
    const QList<QStringList> &cells = m_previewModel->rows();
    for (int column = 0; column < columns; ++column) {
        int widest = 0;
        for (qsizetype row = 0; row < cells.size(); ++row) {
            if (const QStringList &line = cells.at(row); column < line.size())
                widest = qMax(widest, (row == 0 ? headerWidths : cellWidths).width(line.at(column)));
        }
        const int width = widest + margin + (column + 1 < columns ? previewColumnSpacing : 0);
        sections->resizeSection(column, width);
        total += width;
    }
    sections->setUpdatesEnabled(true);
    // One line of text each, 4 apart.
    const int lineHeight = qMax(headerWidths.height(), cellWidths.height()) + 4;
    m_previewView->verticalHeader()->setMinimumSectionSize(lineHeight);
    m_previewView->verticalHeader()->setDefaultSectionSize(lineHeight);
    // The box is as tall as the rows plus room for the sideways scroll bar.
    const int bar = total > formWidth - 2 * 24 - 2 * 8 ? m_previewView->horizontalScrollBar()->sizeHint().height() : 0;
    m_previewView->setFixedHeight(m_previewView->rowHeight(0) * int(rows.size()) + bar);
}

void CSVColumnMappingForm::fitHeight()
{
    // The wrapped explanation makes the height depend on the fixed width.
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(formWidth)
                                                     : layout()->totalSizeHint().height();
    resize(formWidth, height);
}

QList<QStringList> CSVColumnMappingForm::previewCells() const
{
    if (!m_previewBox->isVisibleTo(this))
        return {};
    QList<QStringList> rows;
    for (int row = 0; row < m_previewModel->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m_previewModel->columnCount(); ++column)
            cells.append(m_previewModel->index(row, column).data().toString());
        rows.append(cells);
    }
    return rows;
}

void CSVColumnMappingForm::refresh()
{
    const Model::PendingCSVMapping &pending = m_model.imports().pendingCSVMapping();
    for (Column column : columns) {
        QComboBox *box = picker(column);
        // A choice the headers do not hold shows as no selection.
        const int index = choicesFor(column)->rowOf(pending.*fieldOf(column));
        const QSignalBlocker blocker(box);
        if (box->currentIndex() != index)
            box->setCurrentIndex(index);
    }
    m_use->setEnabled(pending.mapping().has_value());
}

void CSVColumnMappingForm::choose(Column column, int index)
{
    Model::PendingCSVMapping pending = m_model.imports().pendingCSVMapping();
    const QVariant value = picker(column)->itemData(index);
    pending.*fieldOf(column) = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    m_model.imports().setPendingCSVMapping(pending);
}

CSVColumnMappingPresenter::CSVColumnMappingPresenter(ConverterModel &model, QWidget &window, PresentsWhen when)
    : QObject(&window), m_model(model), m_window(window), m_when(when)
{
    connect(&m_model.imports(), &Model::ImportSettings::isChoosingCSVColumnsChanged, this,
            &CSVColumnMappingPresenter::scheduleUpdate);
    connect(&m_model, &ConverterModel::hasSourceChanged, this, &CSVColumnMappingPresenter::scheduleUpdate);
    m_window.installEventFilter(this);
    scheduleUpdate();
}

bool CSVColumnMappingPresenter::eventFilter(QObject *watched, QEvent *event)
{
    // A choice made while the window was still hidden shows once it is up.
    if (watched == &m_window && event->type() == QEvent::Show)
        scheduleUpdate();
    return QObject::eventFilter(watched, event);
}

CSVColumnMappingPresenter::~CSVColumnMappingPresenter()
{
    // The form goes with its window; the choice stays for the window that takes it over.
    if (m_form)
        m_form->disconnect(this);
}

void CSVColumnMappingPresenter::scheduleUpdate()
{
    // On the next turn: while the windows switch, the flag and the review change together, and
    // the form must not flash up on the window that is about to go.
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_updateScheduled = false;
        update();
    });
}

void CSVColumnMappingPresenter::update()
{
    const bool ours = m_model.hasSource() == (m_when == PresentsWhen::reviewOpen);
    if (!m_model.imports().isChoosingCSVColumns() || !ours) {
        closeQuietly();
        return;
    }
    if (m_form || !m_window.isVisible())
        return;
    m_form = new CSVColumnMappingForm(m_model, &m_window);
    connect(m_form, &QDialog::finished, this, [this] {
        m_form = nullptr;
        // Closed by the user: the choice ends and the pending mapping is reset.
        Model::ImportSettings &imports = m_model.imports();
        if (imports.isChoosingCSVColumns())
            imports.setIsChoosingCSVColumns(false);
        imports.setPendingCSVMapping({});
    });
    Views::openForModel(m_form, &m_window);
}

void CSVColumnMappingPresenter::closeQuietly()
{
    if (!m_form)
        return;
    CSVColumnMappingForm *form = m_form;
    m_form = nullptr;
    form->disconnect(this);
    form->close();
}

} // namespace Window
