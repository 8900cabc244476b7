/*
 * Measures and paints one comment row: a check box, up to three lines of marker text, and a line
 * of badges below. The view asks for a height first; the text is wrapped for that and the lines
 * are kept, so painting and later measuring reuse them until the text, its font or the row width
 * changes. Sizes, painting and tool tips work from the same rectangle functions, which must stay
 * in step for a click or tip to meet what is drawn. The wrapped lines are shared state: the width
 * and font have to be set before lines are read.
 */
#include "window/commentrowdelegate.h"

#include "views/dialogrules.h"
#include "model/commentlistmodel.h"
#include "views/viewstyle.h"
#include "window/commenthoverfade.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QToolTip>

namespace Window {

namespace {

constexpr int padX = 4;
constexpr int padY = 2;
constexpr int checkSpacing = 8;
constexpr int lineSpacing = 2;
constexpr int badgeSpacing = 6;
// Also bounds the row height, since sizeHint counts the lines wrappedLines returns.
constexpr int maxLines = 3;
constexpr int symbolSize = 10;

QFont textFont()
{
    return Views::font(Views::TextStyle::body);
}

QFont captionFont()
{
    return Views::font(Views::TextStyle::caption);
}

QFont timecodeFont()
{
    return Views::monospacedFont(Views::TextStyle::caption);
}

QFont roundFont()
{
    QFont font = captionFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The two extra pixels are the ones the round capsule gives up, one above and one below: a caption
// height of 14 makes a 16 pixel line and a 14 pixel capsule.
int badgeLineHeight()
{
    return QFontMetrics(captionFont()).height() + 2;
}

// In an item view the viewport's width counts, whatever rectangle the option carries; any other
// widget, or none, gives the fallback.
int contentWidth(const QWidget *widget, int fallback)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
        return view->viewport()->width();
    return fallback;
}

// The area right of the check box, for both text and badges. QRect's right() is the last pixel
// inside, hence the + 1s: a 16 pixel box in a 300 pixel row ends at 19, so text starts at 28 and
// is 268 wide, leaving padX free. The width never falls below 1.
QRect textRect(const QRect &row, const QWidget *widget)
{
    const QRect box = CommentRowDelegate::checkBoxRect(row, widget);
    const int left = box.right() + 1 + checkSpacing;
    return QRect(left, row.top() + padY, qMax(1, row.right() - padX - left + 1), row.height() - 2 * padY);
}

/// The marker text broken into at most three lines; the last is elided when text is left over.
QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    QString rest = text;
    // QTextLayout breaks a line at a line separator, not at a plain newline.
    rest.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(rest, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the text left, not just what wraps onto it, so that
        // elidedText can tell whether something is cut off. Its separators become spaces, because
        // it is drawn as a single line.
        if (lines.size() == maxLines - 1) {
            const QString remaining = rest.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(remaining, Qt::ElideRight, width));
            break;
        }
        lines.append(rest.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // At least one line comes back, so a row without text keeps a line's height.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void paintPlay(QPainter *painter, const QRect &rect, const QColor &color)
{
    QPainterPath path;
    const QRectF r = QRectF(rect).adjusted(1, 1, -1, -1);
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    painter->fillPath(path, color);
}

void paintCheckmarkCircle(QPainter *painter, const QRect &rect, const QColor &color)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(QRectF(rect));
    QPen pen(Qt::white, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    const QRectF r(rect);
    painter->drawPolyline(QList<QPointF>{{r.left() + r.width() * 0.28, r.top() + r.height() * 0.52},
                                         {r.left() + r.width() * 0.45, r.top() + r.height() * 0.70},
                                         {r.left() + r.width() * 0.74, r.top() + r.height() * 0.32}});
}

void paintPencil(QPainter *painter, const QRect &rect, const QColor &color)
{
    QPen pen(color, 2.0);
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    const QRectF r = QRectF(rect).adjusted(1, 1, -1, -1);
    painter->drawLine(QPointF(r.left() + 2, r.bottom() - 2), r.topRight());
    QPainterPath tip;
    tip.moveTo(r.bottomLeft());
    tip.lineTo(r.left() + 3.5, r.bottom() - 0.5);
    tip.lineTo(r.left() + 0.5, r.bottom() - 3.5);
    tip.closeSubpath();
    painter->fillPath(tip, color);
}

} // namespace

// Reads only the row's left and top, so a rectangle with or without the separator pixel gives the
// same box. The offset goes negative when the box is taller than the text line.
QRect CommentRowDelegate::checkBoxRect(const QRect &row, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    // Level with the first line of the marker text.
    const int firstLine = QFontMetrics(textFont()).height();
    return QRect(row.left() + padX, row.top() + padY + (firstLine - height) / 2, width, height);
}

// Lays the badges from left to right on the bottom line of the text area, skipping those that
// don't apply; the timecode is always placed. With the player symbol first, the timecode starts 16
// pixels in: 10 for the symbol and 6 of spacing. Text widths must be measured in the fonts that
// paint draws them with.
QList<CommentRowDelegate::Badge> CommentRowDelegate::badges(const QRect &row, const QModelIndex &index,
                                                            const QWidget *widget)
{
    const QRect text = textRect(row, widget);
    const int height = badgeLineHeight();
    const int top = text.bottom() + 1 - height;
    int x = text.left();
    QList<Badge> out;
    const auto place = [&](BadgeKind kind, int width, const QString &label, const QString &toolTip) {
        out.append(Badge{kind, QRect(x, top, width, height), label, toolTip});
        x += width + badgeSpacing;
    };
    if (index.data(CommentListModel::playerHereRole).toBool())
        place(BadgeKind::playerHere, symbolSize, {}, tr("The player is on this comment's frame."));
    const QString timecode = index.data(CommentListModel::timecodeRole).toString();
    place(BadgeKind::timecode, QFontMetrics(timecodeFont()).horizontalAdvance(timecode), timecode, {});
    if (index.data(CommentListModel::completedRole).toBool())
        place(BadgeKind::completed, symbolSize, {}, tr("Marked complete in the review: the marker starts ticked."));
    if (index.data(CommentListModel::drawingRole).toBool())
        place(BadgeKind::drawing, symbolSize, {}, tr("Has a drawing that the conversion can't carry over."));
    const QVariant round = index.data(CommentListModel::roundRole);
    if (round.isValid()) {
        const QString label = tr("R%1").arg(round.toLongLong());
        // The label is drawn centred, so the extra 10 pixels leave 5 on each side of it inside the
        // capsule.
        place(BadgeKind::round, QFontMetrics(roundFont()).horizontalAdvance(label) + 10, label,
              index.data(CommentListModel::roundTitleRole).toString());
    }
    return out;
}

// Must run before lines(), which wraps with the font and width set here. A width other than the
// last one drops every kept measure, so sizeHint and paint share them only while the viewport and
// the row are equally wide.
void CommentRowDelegate::measureFor(int rowWidth, const QStyleOptionViewItem &option) const
{
    // The row's fonts are made from the application's, which the view's font follows: only a new
    // view font (compared by its shared data first) asks for them again.
    bool changed = rowWidth != m_rowWidth;
    if (!m_fontsMade || option.font != m_optionFont) {
        m_fontsMade = true;
        m_optionFont = option.font;
        const QFont font = textFont();
        changed = changed || font != m_textFont;
        m_textFont = font;
    }
    if (!changed)
        return;
    m_measures.clear();
    m_rowWidth = rowWidth;
    // The height of 1000 is arbitrary: only the width is read.
    m_textWidth = textRect(QRect(0, 0, rowWidth, 1000), option.widget).width();
    m_lineHeight = QFontMetrics(m_textFont).height();
    m_fixedHeight = 2 * padY + lineSpacing + badgeLineHeight() + 1;
}

// Wraps a row's text again only when its stamp differs from the one kept in its slot. Use or copy
// the result before the next call: a further call may overwrite the lines or move their storage.
const QStringList &CommentRowDelegate::lines(const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const CommentListModel *>(index.model());
    if (!rows) {
        m_otherLines = wrappedLines(index.data(Qt::DisplayRole).toString(), m_textFont, m_textWidth);
        return m_otherLines;
    }
    if (rows != m_measuredModel) {
        // Stamps are the model's own.
        m_measures.clear();
        m_measuredModel = rows;
    }
    const CommentListModel::RowLabel label = rows->rowLabel(index.row());
    // Grown only as far as the rows measured so far: a large list is laid out a batch at a
    // time, and a slot for each of its comments at once would be a long pause.
    if (size_t(label.slot) >= m_measures.size())
        m_measures.resize(size_t(label.slot) + 1);
    Measure &measure = m_measures[size_t(label.slot)];
    if (measure.stamp != label.stamp) {
        measure.lines = wrappedLines(label.text, m_textFont, m_textWidth);
        measure.stamp = label.stamp;
    }
    return measure.lines;
}

// With text lines of 18 and a badge line of 16, the fixed part is 4 + 2 + 16 + 1 = 23, so two
// lines of text make a row of 59. The last 1 is the separator's pixel, which paint takes off the
// row again.
QSize CommentRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = contentWidth(option.widget, option.rect.width());
    measureFor(width, option);
    return QSize(width, int(lines(index).size()) * m_lineHeight + m_fixedHeight);
}

// Without a fade the hover is simply on or off, read from the model's role.
qreal CommentRowDelegate::hoverLevel(const QModelIndex &index) const
{
    if (m_hoverFade)
        return m_hoverFade->level(index.data(CommentListModel::idRole).toUuid());
    return index.data(CommentListModel::hoveredRole).toBool() ? 1.0 : 0.0;
}

void CommentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The same painter may go on to draw other rows, so its state is put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool included = index.data(CommentListModel::includedRole).toBool();
    const QRect row = option.rect.adjusted(0, 0, 0, -1);

    if (selected) {
        painter->fillRect(row, palette.color(QPalette::Highlight));
    } else if (const qreal level = hoverLevel(index); level > 0) {
        QColor hover = Views::accentColor(palette);
        hover.setAlphaF(float(0.15 * level));
        QPainterPath path;
        path.addRoundedRect(QRectF(row), 4, 4);
        painter->fillPath(path, hover);
    }
    QColor separator = Views::shadeColor(palette, Views::Shade::quaternary);
    painter->setPen(separator);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    // The check box through the style, so it looks like every other one on the desktop.
    QStyleOptionButton box;
    box.rect = checkBoxRect(row, option.widget);
    box.state = QStyle::State_Enabled | (included ? QStyle::State_On : QStyle::State_Off);
    box.palette = palette;
    const QWidget *widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);

    const QColor primary = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    QColor secondary = selected ? palette.color(QPalette::HighlightedText) : Views::shadeColor(palette, Views::Shade::secondary);
    const QRect text = textRect(row, option.widget);
    measureFor(row.width(), option);
    painter->setFont(m_textFont);
    // Text of a comment that is not included is dimmed, except on a selected row, where both
    // colours are the highlighted text's and only the check box tells.
    painter->setPen(included ? primary : secondary);
    int y = text.top();
    const QStringList shown = lines(index);
    for (const QString &line : shown) {
        painter->drawText(QRect(text.left(), y, text.width(), m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += m_lineHeight;
    }

    // The symbol painters leave their own pen and brush behind, so each text badge sets its font
    // and pen anew.
    for (const Badge &badge : badges(row, index, option.widget)) {
        const QRect symbol(badge.rect.left(), badge.rect.center().y() - symbolSize / 2, symbolSize, symbolSize);
        switch (badge.kind) {
        case BadgeKind::playerHere:
            paintPlay(painter, symbol, selected ? primary : Views::accentColor(palette));
            break;
        case BadgeKind::timecode:
            painter->setFont(timecodeFont());
            painter->setPen(secondary);
            painter->drawText(badge.rect, Qt::AlignLeft | Qt::AlignVCenter, badge.text);
            break;
        case BadgeKind::completed:
            paintCheckmarkCircle(painter, symbol, Views::completedColor());
            break;
        case BadgeKind::drawing:
            paintPencil(painter, symbol, secondary);
            break;
        case BadgeKind::round: {
            QColor fill = Views::accentColor(palette);
            fill.setAlphaF(0.15f);
            QPainterPath capsule;
            const QRectF pill = QRectF(badge.rect).adjusted(0, 1, 0, -1);
            capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            painter->fillPath(capsule, fill);
            painter->setFont(roundFont());
            painter->setPen(secondary);
            painter->drawText(badge.rect, Qt::AlignCenter, badge.text);
            break;
        }
        }
    }
    painter->restore();
}

// Badges are placed in the row less its separator pixel, as in paint, so the tip areas match the
// drawn badges. Off a badge, or on one without a tip, such as the timecode, a tip still showing is
// hidden and the event counts as handled.
bool CommentRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    for (const Badge &badge : badges(option.rect.adjusted(0, 0, 0, -1), index, view)) {
        if (badge.rect.contains(event->pos()) && !badge.toolTip.isEmpty()) {
            // The badge's rectangle is in viewport coordinates, so the viewport goes with it; the
            // tip closes once the pointer leaves that rectangle.
            QToolTip::showText(event->globalPos(), Views::plainToolTip(badge.toolTip), view->viewport(), badge.rect);
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

} // namespace Window
