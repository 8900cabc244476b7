#include "window/csvcolumnmappingform.h"

#include "model/convertermodel.h"
#include "views/commenteditorsheet.h"
#include "views/dialogrules.h"
#include "views/roundedbox.h"
#include "views/viewstyle.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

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

QLabel *previewCell(const QString &text, bool header)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    QFont font = Views::font(Views::TextStyle::caption, label->font());
    font.setBold(header);
    label->setFont(font);
    if (!header) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Views::shadeColor(palette, Views::Shade::secondary));
        label->setPalette(palette);
    }
    return label;
}

} // namespace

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
    m_previewScroll = new QScrollArea;
    m_previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_previewScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewScroll->setWidgetResizable(false);
    m_previewScroll->viewport()->setAutoFillBackground(false);
    m_previewScroll->setStyleSheet(u"QScrollArea { background: transparent; }"_qs);
    boxLayout->addWidget(m_previewScroll);
    stack->addWidget(m_previewBox);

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
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        label->setBuddy(picker);
        connect(picker, &QComboBox::activated, this, [this, column](int index) { choose(column, index); });
        m_pickers.append(picker);
        grid->addWidget(label, row, 0);
        grid->addWidget(picker, row++, 1, Qt::AlignLeft);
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
    connect(&m_model, &ConverterModel::csvPreviewChanged, this, [this] {
        rebuildPreview();
        refresh();
        fitHeight();
    });
    connect(&m_model, &ConverterModel::pendingCSVMappingChanged, this, &CSVColumnMappingForm::refresh);
    rebuildPreview();
    refresh();
    fitHeight();
}

QComboBox *CSVColumnMappingForm::picker(Column column) const
{
    return m_pickers.value(static_cast<int>(column));
}

void CSVColumnMappingForm::rebuildPreview()
{
    const std::optional<CommentParser::CSVPreview> &preview = m_model.csvPreview();
    const bool shows = preview && !preview->sampleRows.isEmpty();
    m_previewBox->setVisible(shows);
    delete m_previewScroll->takeWidget();
    if (!shows)
        return;
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QStringList &headers = preview->headers;
    for (int column = 0; column < headers.size(); ++column)
        grid->addWidget(previewCell(headers[column], true), 0, column);
    for (int row = 0; row < preview->sampleRows.size(); ++row) {
        // Short rows end in empty cells; values past the last header are not shown.
        const QStringList &values = preview->sampleRows[row];
        for (int column = 0; column < headers.size(); ++column)
            grid->addWidget(previewCell(values.value(column), false), row + 1, column);
    }
    content->adjustSize();
    m_previewScroll->setWidget(content);
    // The scroll area fills what it holds; the rounded box behind must show through.
    content->setAutoFillBackground(false);
    // The box is as tall as the grid plus room for the sideways scroll bar.
    const int bar = content->width() > formWidth - 2 * 24 - 2 * 8
                        ? m_previewScroll->horizontalScrollBar()->sizeHint().height()
                        : 0;
    m_previewScroll->setFixedHeight(content->height() + bar);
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
    QList<QStringList> rows;
    QWidget *content = m_previewScroll->widget();
    if (!content || !m_previewBox->isVisibleTo(this))
        return rows;
    auto *grid = static_cast<QGridLayout *>(content->layout());
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            cells.append(item ? static_cast<QLabel *>(item->widget())->text() : QString());
        }
        rows.append(cells);
    }
    return rows;
}

void CSVColumnMappingForm::refresh()
{
    const QStringList headers = m_model.csvPreview() ? m_model.csvPreview()->headers : QStringList();
    const Model::PendingCSVMapping &pending = m_model.pendingCSVMapping();
    for (Column column : columns) {
        QComboBox *box = picker(column);
        // Items carry the header text as their value; "None" carries none.
        QStringList titles;
        if (offersNone(column))
            titles.append(tr("None"));
        titles += headers;
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown.append(box->itemText(i));
        const QSignalBlocker blocker(box);
        if (shown != titles) {
            box->clear();
            if (offersNone(column))
                box->addItem(tr("None"));
            for (const QString &header : headers)
                box->addItem(header, header);
        }
        const std::optional<QString> &value = pending.*fieldOf(column);
        int index = -1;
        if (value)
            index = box->findData(*value);
        else if (offersNone(column))
            index = 0;
        // A choice the headers do not hold shows as no selection.
        if (box->currentIndex() != index)
            box->setCurrentIndex(index);
    }
    m_use->setEnabled(pending.mapping().has_value());
}

void CSVColumnMappingForm::choose(Column column, int index)
{
    Model::PendingCSVMapping pending = m_model.pendingCSVMapping();
    const QVariant value = picker(column)->itemData(index);
    pending.*fieldOf(column) = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    m_model.setPendingCSVMapping(pending);
}

CSVColumnMappingPresenter::CSVColumnMappingPresenter(ConverterModel &model, QWidget &window, PresentsWhen when)
    : QObject(&window), m_model(model), m_window(window), m_when(when)
{
    connect(&m_model, &ConverterModel::isChoosingCSVColumnsChanged, this, &CSVColumnMappingPresenter::scheduleUpdate);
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
    if (!m_model.isChoosingCSVColumns() || !ours) {
        closeQuietly();
        return;
    }
    if (m_form || !m_window.isVisible())
        return;
    m_form = new CSVColumnMappingForm(m_model, &m_window);
    connect(m_form, &QDialog::finished, this, [this] {
        m_form = nullptr;
        // Closed by the user: the choice ends and the pending mapping is reset.
        if (m_model.isChoosingCSVColumns())
            m_model.setIsChoosingCSVColumns(false);
        m_model.setPendingCSVMapping({});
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
