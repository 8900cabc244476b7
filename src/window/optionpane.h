#pragma once

// The building blocks of every export pane, so that all panes share one look: untitled
// sections of two-column rows (a right-aligned label beside a fixed-width control cell), the
// Include row, picker items from an enumeration, and the orange footer warning.

#include <QComboBox>
#include <QMetaEnum>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ConverterModel;
class QCheckBox;
class QGridLayout;
class QLabel;
class QWidget;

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

/// Appends the Include row: a checkbox with the pane's text bound to the one commenter setting
/// that all panes share.
QCheckBox *addIncludeCommenterRow(QGridLayout *section, ConverterModel &model, const QString &toggleText);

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

/// Why the DaVinci Resolve, Premiere Pro or Avid export cannot run as set, if it cannot.
enum class FooterWarning { none, noCommentSelected, notATimecode };

/// No included comment in a set that has comments wins over a bad start timecode; a set
/// without comments only ever reports the timecode.
[[nodiscard]] FooterWarning footerWarning(bool hasCommentSet, qint64 commentCount, qint64 includedCount,
                                          std::optional<qint64> startFrame);
/// The warning's text; empty for none.
[[nodiscard]] QString text(FooterWarning warning);

/// The footer warning of a pane, kept in step with the model: an orange line with a warning
/// symbol that wraps instead of being cut, hidden while there is nothing to say.
/// `startFrame` reads the pane's start frame.
[[nodiscard]] QWidget *footerWarningLabel(ConverterModel &model,
                                          std::function<std::optional<qint64>(const ConverterModel &)> startFrame,
                                          QWidget *parent = nullptr);

} // namespace Window::OptionPane
