#pragma once

// Paints one comment row: the inclusion check box, the marker text (at most three lines, the
// last elided, secondary while excluded) and the badge line (player here, timecode, completed,
// drawing, round), with the hover highlight and a separator. Tooltips are per badge.

#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace Window {

class CommentHoverFade;

class CommentRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class BadgeKind { playerHere, timecode, completed, drawing, round };
    struct Badge {
        BadgeKind kind;
        QRect rect;
        QString text;
        QString toolTip;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    /// The highlight then fades as the fade says; without one it follows the hovered role at once.
    void setHoverFade(const CommentHoverFade *fade) { m_hoverFade = fade; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    /// The list toggles its check boxes itself: the rows are checkable for assistive technology,
    /// not for the base delegate's own check handling.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }

    /// Where the check box sits in a row of this rectangle.
    [[nodiscard]] static QRect checkBoxRect(const QRect &row, const QWidget *widget);
    /// The badges of the row, placed in a row of this rectangle.
    [[nodiscard]] static QList<Badge> badges(const QRect &row, const QModelIndex &index, const QWidget *widget);

private:
    [[nodiscard]] qreal hoverLevel(const QModelIndex &index) const;
    /// The marker text's lines in a row of this width, broken once per text, width and font: a
    /// filter that brings rows back, a repaint and a layout at the same width break nothing again.
    [[nodiscard]] QStringList lines(const QString &text, int rowWidth, const QWidget *widget) const;

    const CommentHoverFade *m_hoverFade = nullptr;
    // What the kept lines were broken for, and the row's measures that follow from it.
    mutable int m_rowWidth = -1;
    mutable QFont m_font;
    mutable int m_textWidth = 0;
    mutable int m_lineHeight = 0;
    mutable int m_fixedHeight = 0;
    mutable QHash<QString, QStringList> m_lines;
};

} // namespace Window
