#pragma once

// The building blocks of every export pane, so that all panes share one look: untitled
// sections of two-column rows (a right-aligned label beside a fixed-width control cell), the
// Include row, picker items from an enumeration, and the orange footer warning.

#include "model/exportsettings.h"
#include "views/viewstyle.h"

#include <QComboBox>
#include <QMetaEnum>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>

class QCheckBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace Model {
class CommentEditing;
}

namespace Window::OptionPane {

inline constexpr int labelWidth = 150;
inline constexpr int controlWidth = 240;
inline constexpr int columnSpacing = 8;
inline constexpr int rowSpacing = 10;
/// The width of every pane but Web Review, whose label column is measured.
inline constexpr int paneWidth = 398;

/// One section of a form: a grid of labelled rows with the house spacing. Rows are aligned to
/// the top; `addLabeledRow` lowers each label onto its control's first text line.
[[nodiscard]] QGridLayout *formSection(QWidget *parent);

/// The label cell: one line, right-aligned, `width` wide.
[[nodiscard]] QLabel *rowLabel(const QString &text, int width = labelWidth);

/// The control cell: the widgets stacked 4 apart in a cell 240 wide that keeps its height, so
/// a caption under a field wraps instead of being cut.
[[nodiscard]] QWidget *controlCell(const QList<QWidget *> &content);

/// Appends a row of a label and a control cell to the section; returns the label.
QLabel *addLabeledRow(QGridLayout *section, const QString &label, QWidget *cell, int width = labelWidth);

/// A checkbox whose text stays on one line: where the room is too narrow the text ends in "…"
/// and the whole text becomes the tooltip.
[[nodiscard]] QCheckBox *oneLineToggle(const QString &text);

/// Appends the Include row: a checkbox with the pane's text bound to the one commenter setting
/// that all panes share.
QCheckBox *addIncludeCommenterRow(QGridLayout *section, Model::ExportSettings &settings, const QString &toggleText);

/// Every case of a registered enumeration, in declaration order.
template<typename Enum>
[[nodiscard]] QList<Enum> enumCases()
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    QList<Enum> cases;
    for (int index = 0; index < meta.keyCount(); ++index)
        cases.append(static_cast<Enum>(meta.value(index)));
    return cases;
}

/// Fills a picker with one item per case, in the order given, each showing `text(case)` as it
/// is and carrying the case as its data.
template<typename Enum>
void fillPicker(QComboBox *picker, const QList<Enum> &cases, const std::function<QString(Enum)> &text)
{
    for (const Enum value : cases)
        picker->addItem(text(value), QVariant::fromValue(value));
}

/// A pop-up picker 240 wide over the cases, in the order given, showing `text(case)`, kept on
/// the model's value (`read` after each `changed`) and handing the user's choice to `write`.
template<typename Enum, typename Object>
[[nodiscard]] QComboBox *enumPicker(Object &model, const QList<Enum> &cases, const std::function<QString(Enum)> &text,
                                    std::function<Enum()> read, std::function<void(Enum)> write,
                                    void (Object::*changed)())
{
    auto *picker = new QComboBox;
    picker->setFixedWidth(controlWidth);
    fillPicker(picker, cases, text);
    const auto sync = [picker, cases, read = std::move(read)] {
        Views::writeIfDifferent(picker, int(cases.indexOf(read())), &QComboBox::currentIndex,
                                &QComboBox::setCurrentIndex);
    };
    sync();
    QObject::connect(&model, changed, picker, sync);
    QObject::connect(picker, &QComboBox::activated, &model,
                     [cases, write = std::move(write)](int index) { write(cases.at(index)); });
    return picker;
}

/// Why the DaVinci Resolve, Premiere Pro or Avid export cannot run as set, if it cannot.
enum class FooterWarning { none, noCommentSelected, notATimecode };

/// No included comment in a set that has comments wins over a bad start timecode; a set
/// without comments only ever reports the timecode.
[[nodiscard]] FooterWarning footerWarning(bool hasCommentSet, qint64 commentCount, qint64 includedCount,
                                          std::optional<qint64> startFrame);
/// The warning's text; empty for none.
[[nodiscard]] QString text(FooterWarning warning);

/// Gives a pane's form its column of sections, 20 apart.
void formColumn(QWidget *form);
/// Appends an untitled section to the form's column and returns its grid.
[[nodiscard]] QGridLayout *addSection(QWidget *form);
/// The Editor row's picker: the four editors by their full titles, bound to the tab.
[[nodiscard]] QComboBox *editorPicker(Model::ExportSettings &settings, QWidget *parent = nullptr);
/// The Editor row: the picker of the four editors.
void addEditorRow(QGridLayout *section, Model::ExportSettings &settings);

/// What a text row shows besides its bound text.
struct TextFieldLook {
    QString objectName;
    /// Shown as it is, not translated.
    QString placeholder;
    int width = controlWidth - 4;
    QString accessibleName;
    QString caption;
    /// On the caption, not on the field.
    QString captionToolTip;
};

/// A control cell of a text field bound to a text setting, 22 high, with a caption under it
/// that carries the tooltip.
[[nodiscard]] QWidget *textFieldCell(Model::ExportSettings &settings,
                                     const QString &(Model::ExportSettings::*get)() const,
                                     void (Model::ExportSettings::*set)(const QString &),
                                     void (Model::ExportSettings::*changed)(), const TextFieldLook &look);
/// Appends the "Timeline starts at" row with the given control cell.
void addTimelineStartRow(QGridLayout *section, QWidget *cell);

/// A caption under a control: the caption font in the secondary shade, wrapping.
[[nodiscard]] QLabel *caption(const QString &text);

/// An orange warning line: the warning symbol before a callout text that wraps instead of
/// being cut. The text label is named "footerWarningText".
[[nodiscard]] QWidget *warningLine(const QString &text = QString(), QWidget *parent = nullptr);

/// A footer line with the function that shows or hides it again.
struct FooterLine {
    QWidget *line = nullptr;
    std::function<void()> update;
};

/// The "No comment selected." footer of the panes without a start timecode: shown while the
/// open set has comments and none is included, unless `silenced` says the pane has another
/// voice for the moment.
[[nodiscard]] FooterLine noCommentWarning(Model::CommentEditing &editing, std::function<bool()> silenced,
                                          QWidget *parent = nullptr);

[[nodiscard]] inline QWidget *noCommentWarningLabel(Model::CommentEditing &editing, QWidget *parent = nullptr)
{
    return noCommentWarning(editing, {}, parent).line;
}

/// Change signals of an object, each taking no argument.
template<typename Object>
using ChangeSignals = std::initializer_list<void (std::type_identity_t<Object>::*)()>;

/// The same footer silenced by the pane's own state, asked again after each of `owner`'s
/// `silencedChanged` signals.
template<typename Object>
[[nodiscard]] QWidget *noCommentWarningLabel(Model::CommentEditing &editing, std::function<bool()> silenced,
                                             Object &owner, ChangeSignals<Object> silencedChanged,
                                             QWidget *parent = nullptr)
{
    const FooterLine footer = noCommentWarning(editing, std::move(silenced), parent);
    for (auto signal : silencedChanged)
        QObject::connect(&owner, signal, footer.line, footer.update);
    return footer.line;
}

/// The footer warning of a pane, kept in step with the open set, its inclusions and the start
/// frames: an orange line with a warning symbol that wraps instead of being cut, hidden while
/// there is nothing to say. `startFrame` reads the pane's start frame.
[[nodiscard]] QWidget *footerWarningLabel(Model::CommentEditing &editing, Model::ExportSettings &exports,
                                          std::function<std::optional<qint64>()> startFrame,
                                          QWidget *parent = nullptr);

} // namespace Window::OptionPane
