/*
 * A combo box that can shrink below its longest item. textRoom measures the label's space in the
 * current style, shownText shortens the current item to it, and paintEvent draws that text in
 * place of the full one.
 */
#include "window/elidingcombobox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace Window {

ElidingComboBox::ElidingComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

int ElidingComboBox::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style decides how much the frame and arrow take; an icon then costs its width plus 4, so
    // a 100 wide field with a 16 wide icon leaves 80.
    int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    return room;
}

QString ElidingComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textRoom());
}

QSize ElidingComboBox::minimumSizeHint() const
{
    // The frame, the arrow and room for a letter and the ellipsis.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("W…")), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this)
        .expandedTo(QSize(0, QComboBox::minimumSizeHint().height()));
}

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only the style option gets the shortened text; currentText() stays whole.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace Window
