#include "window/optionpane.h"

#include "views/dialogrules.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "views/bindings.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "window/tabitems.h"
#include "views/viewstyle.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace Window::OptionPane {

namespace {

/// How far a label sits below the top of its row so that its text stands on the same line as
/// the control's text: the grid has no first-baseline alignment of its own.
int baselineOffset(const QLabel *label, const QWidget *cell)
{
    const QWidget *first = cell;
    if (const QLayout *layout = cell->layout(); layout && layout->count() > 0 && layout->itemAt(0)->widget())
        first = layout->itemAt(0)->widget();
    // A one-line control centres its text; anything taller starts with text at its top.
    const bool oneLine = qobject_cast<const QComboBox *>(first) || qobject_cast<const QLineEdit *>(first)
                         || qobject_cast<const QCheckBox *>(first);
    if (!oneLine)
        return 0;
    const int controlHeight = first->sizeHint().height();
    const int textHeight = label->fontMetrics().height();
    return qMax(0, (controlHeight - textHeight) / 2);
}

/// A wrapping text that asks for the width of its one line, up to the pane's width, so that a
/// right-aligned warning wraps only when the pane is too narrow for it.
class WarningText final : public QLabel
{
public:
    using QLabel::QLabel;

    [[nodiscard]] QSize sizeHint() const override
    {
        const int room = paneWidth - 22;
        const int line = qMin(fontMetrics().horizontalAdvance(text()) + 1, room);
        return {line, heightForWidth(line)};
    }
};

} // namespace

QGridLayout *formSection(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(columnSpacing);
    grid->setVerticalSpacing(rowSpacing);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return grid;
}

QLabel *rowLabel(const QString &text, int width)
{
    auto *label = new QLabel(text);
    label->setWordWrap(false);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QWidget *controlCell(const QList<QWidget *> &content)
{
    auto *cell = new QWidget;
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    for (QWidget *widget : content) {
        stack->addWidget(widget, 0, Qt::AlignLeft);
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->wordWrap())
            label->setFixedWidth(controlWidth);
    }
    cell->setFixedWidth(controlWidth);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(stack->hasHeightForWidth());
    cell->setSizePolicy(policy);
    return cell;
}

namespace {

/// A control a screen reader would hear only by its kind (or its current choice): a menu, a
/// field or a number box, other than the field inside one of these.
bool wantsName(const QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return false;
    if (qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    const QWidget *parent = widget->parentWidget();
    return qobject_cast<const QLineEdit *>(widget) && !qobject_cast<const QComboBox *>(parent)
           && !qobject_cast<const QAbstractSpinBox *>(parent);
}

} // namespace

QLabel *addLabeledRow(QGridLayout *section, const QString &label, QWidget *cell, int width)
{
    // The row's label is what a sighted user reads as the name of its controls.
    QList<QWidget *> controls = cell->findChildren<QWidget *>();
    controls.prepend(cell);
    for (QWidget *control : std::as_const(controls))
        if (wantsName(control))
            control->setAccessibleName(label);
    QLabel *labelCell = rowLabel(label, width);
    labelCell->setContentsMargins(0, baselineOffset(labelCell, cell), 0, 0);
    const int row = section->rowCount() == 1 && !section->itemAtPosition(0, 0) ? 0 : section->rowCount();
    section->addWidget(labelCell, row, 0, Qt::AlignRight | Qt::AlignTop);
    section->addWidget(cell, row, 1, Qt::AlignLeft | Qt::AlignTop);
    return labelCell;
}

namespace {

class OneLineToggle final : public QCheckBox
{
public:
    explicit OneLineToggle(const QString &text) : QCheckBox(text) {}

    /// The box and a little text: the layout may give it less than its whole text.
    QSize minimumSizeHint() const override
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = QStringLiteral("…");
        return style()->sizeFromContents(QStyle::CT_CheckBox, &option,
                                         QSize(fontMetrics().horizontalAdvance(option.text), fontMetrics().height()),
                                         this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = shownText(option);
        painter.drawControl(QStyle::CE_CheckBox, option);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QCheckBox::resizeEvent(event);
        QStyleOptionButton option;
        initStyleOption(&option);
        setToolTip(shownText(option) == text() ? QString() : Views::plainToolTip(text()));
    }

private:
    QString shownText(const QStyleOptionButton &option) const
    {
        const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        return fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    }
};

} // namespace

QCheckBox *oneLineToggle(const QString &text)
{
    return new OneLineToggle(text);
}

QCheckBox *addIncludeCommenterRow(QGridLayout *section, Model::ExportSettings &settings, const QString &toggleText)
{
    auto *toggle = oneLineToggle(toggleText);
    toggle->setObjectName(QStringLiteral("includeCommenter"));
    toggle->setChecked(settings.includeCommenter());
    QObject::connect(toggle, &QCheckBox::clicked, &settings, &Model::ExportSettings::setIncludeCommenter);
    QObject::connect(&settings, &Model::ExportSettings::includeCommenterChanged, toggle, [toggle, &settings] {
        Views::writeIfDifferent(toggle, settings.includeCommenter(), &QCheckBox::isChecked, &QCheckBox::setChecked);
    });
    addLabeledRow(section, QCoreApplication::translate("OptionPane", "Include"), toggle);
    return toggle;
}

FooterWarning footerWarning(bool hasCommentSet, qint64 commentCount, qint64 includedCount,
                            std::optional<qint64> startFrame)
{
    if (hasCommentSet && commentCount > 0 && includedCount == 0)
        return FooterWarning::noCommentSelected;
    if (!startFrame)
        return FooterWarning::notATimecode;
    return FooterWarning::none;
}

QString text(FooterWarning warning)
{
    switch (warning) {
    case FooterWarning::none:
        break;
    case FooterWarning::noCommentSelected:
        return QCoreApplication::translate("OptionPane", "No comment selected.");
    case FooterWarning::notATimecode:
        return QCoreApplication::translate("OptionPane", "Not a timecode: use HH:MM:SS:FF.");
    }
    return {};
}

void formColumn(QWidget *form)
{
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
}

QGridLayout *addSection(QWidget *form)
{
    auto *section = new QWidget(form);
    QGridLayout *grid = formSection(section);
    form->layout()->addWidget(section);
    return grid;
}

QComboBox *editorPicker(Model::ExportSettings &settings, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setObjectName(QStringLiteral("editorPicker"));
    picker->setAccessibleName(QCoreApplication::translate("OptionPane", "Editor"));
    for (const TabStripItem &item : editorItems())
        picker->addItem(Views::symbolIcon(item.symbol), Model::title(item.tab), QVariant::fromValue(item.tab));
    const auto sync = [picker, &settings] {
        const int index = picker->findData(QVariant::fromValue(settings.selectedTab()));
        if (index >= 0)
            Views::writeIfDifferent(picker, index, &QComboBox::currentIndex, &QComboBox::setCurrentIndex);
    };
    sync();
    QObject::connect(&settings, &Model::ExportSettings::selectedTabChanged, picker, sync);
    QObject::connect(picker, &QComboBox::activated, &settings, [picker, &settings](int index) {
        settings.setSelectedTab(picker->itemData(index).value<Model::ExportTab>());
    });
    return picker;
}

void addEditorRow(QGridLayout *section, Model::ExportSettings &settings)
{
    addLabeledRow(section, QCoreApplication::translate("OptionPane", "Editor"), controlCell({editorPicker(settings)}));
}

QWidget *textFieldCell(Model::ExportSettings &settings, const QString &(Model::ExportSettings::*get)() const,
                       void (Model::ExportSettings::*set)(const QString &), void (Model::ExportSettings::*changed)(),
                       const TextFieldLook &look)
{
    auto *field = new StandardTextField;
    field->setObjectName(look.objectName);
    field->setPlaceholderText(look.placeholder);
    field->setAccessibleName(look.accessibleName);
    field->setFixedSize(look.width, 22);
    Views::bindText(field, &settings, get, set, changed);
    QLabel *under = caption(look.caption);
    under->setObjectName(look.objectName + QStringLiteral("Caption"));
    under->setToolTip(look.captionToolTip);
    return controlCell({field, under});
}

void addTimelineStartRow(QGridLayout *section, QWidget *cell)
{
    addLabeledRow(section, QCoreApplication::translate("OptionPane", "Timeline starts at"), cell);
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Views::applyTextStyle(label, Views::TextStyle::caption);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Views::shadeColor(palette, Views::Shade::secondary));
    label->setPalette(palette);
    return label;
}

QWidget *warningLine(const QString &text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *symbol = new QLabel;
    Views::setSymbol(symbol, QStringLiteral("exclamationmark.triangle.fill"), Views::warningColor());
    auto *message = new WarningText(text);
    message->setObjectName(QStringLiteral("footerWarningText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    Views::applyTextStyle(message, Views::TextStyle::callout);
    QPalette orange = message->palette();
    orange.setColor(QPalette::WindowText, Views::warningColor());
    message->setPalette(orange);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(message, 1);
    return line;
}

namespace {

bool noCommentIncluded(const Model::CommentEditing &editing)
{
    const CommentSource *set = editing.openSet();
    return set && !set->comments.isEmpty() && editing.includedCommentCount() == 0;
}

} // namespace

FooterLine noCommentWarning(Model::CommentEditing &editing, std::function<bool()> silenced, QWidget *parent)
{
    QWidget *line = warningLine(text(FooterWarning::noCommentSelected), parent);
    line->setObjectName(QStringLiteral("noCommentWarning"));
    auto update = [line, &editing, silenced = std::move(silenced)] {
        line->setVisible(noCommentIncluded(editing) && !(silenced && silenced()));
    };
    update();
    for (auto signal : {&Model::CommentEditing::openSetChanged, &Model::CommentEditing::includedCommentCountChanged})
        QObject::connect(&editing, signal, line, update);
    return {line, update};
}

QWidget *footerWarningLabel(Model::CommentEditing &editing, Model::ExportSettings &exports,
                            std::function<std::optional<qint64>()> startFrame, QWidget *parent)
{
    QWidget *line = warningLine(QString(), parent);
    line->setObjectName(QStringLiteral("footerWarning"));
    auto *message = line->findChild<QLabel *>(QStringLiteral("footerWarningText"));

    const auto update = [line, message, &editing, startFrame = std::move(startFrame)] {
        const CommentSource *set = editing.openSet();
        const FooterWarning warning = footerWarning(set != nullptr, set ? set->comments.size() : 0,
                                                    editing.includedCommentCount(), startFrame());
        message->setText(text(warning));
        line->setVisible(warning != FooterWarning::none);
    };
    update();
    for (auto signal : {&Model::CommentEditing::openSetChanged, &Model::CommentEditing::includedCommentCountChanged})
        QObject::connect(&editing, signal, line, update);
    for (auto signal : {&Model::ExportSettings::davinciStartFrameChanged,
                        &Model::ExportSettings::premiereStartFrameChanged, &Model::ExportSettings::avidStartFrameChanged})
        QObject::connect(&exports, signal, line, update);
    return line;
}

} // namespace Window::OptionPane
