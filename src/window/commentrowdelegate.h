#pragma once

// Paints one comment row: the inclusion check box, the marker text (at most three lines, the
// last elided, secondary while excluded) and the badge line (player here, timecode, completed,
// drawing, round), with the hover highlight and a separator. Tooltips are per badge.

#include <QFont>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

#include <vector>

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
    struct Measure {
        quint64 stamp = 0;
        QStringList lines;
    };

    [[nodiscard]] qreal hoverLevel(const QModelIndex &index) const;
    /// Takes the row's measures for this width and the fonts of this option, dropping the lines
    /// kept when either changed.
    void measureFor(int rowWidth, const QStyleOptionViewItem &option) const;
    /// The row's marker text in lines at the width measured for, broken once per text as the
    /// list model stamps it: a layout, a repaint and a filter that brings rows back break
    /// nothing again, and finding the lines is two array steps. Valid until the next call.
    [[nodiscard]] const QStringList &lines(const QModelIndex &index) const;

    const CommentHoverFade *m_hoverFade = nullptr;
    // What the kept lines were broken for, and the row's measures that follow from it.
    mutable int m_rowWidth = -1;
    mutable bool m_fontsMade = false;
    mutable QFont m_optionFont;
    // Kept rather than made for each row: a font in use keeps its glyphs cached between paints.
    mutable QFont m_textFont;
    mutable int m_textWidth = 0;
    mutable int m_lineHeight = 0;
    mutable int m_fixedHeight = 0;
    mutable const QAbstractItemModel *m_measuredModel = nullptr;
    // By the list model's slot of each comment.
    mutable std::vector<Measure> m_measures;
    // The lines of a row of any other model.
    mutable QStringList m_otherLines;
};

} // namespace Window
