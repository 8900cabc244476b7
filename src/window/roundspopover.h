#pragma once

#include "window/roundspopoverfilter.h"
#include "window/webreviewareas.h"

#include <QFrame>

#include <optional>

class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace Window {

/// One clickable row of the popover: a rounded background in the accent colour while selected,
/// faintly tinted while hovered, clear otherwise. The whole row takes the pointer and clicks.
class RoundsPopoverRow final : public QWidget
{
    Q_OBJECT

public:
    explicit RoundsPopoverRow(QWidget *parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    void setHovered(bool hovered);
    [[nodiscard]] bool isHovered() const { return m_hovered; }

signals:
    void clicked();
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_selected = false;
    bool m_hovered = false;
    bool m_pressed = false;
};

/// The review rounds popover under the Rounds Log button: a filter, the New Round row and the
/// logged rounds newest first, and the import of a reply. Choosing a row sets the web review's
/// round override and closes the popover; the import closes it and then asks for the reply picker.
/// Made anew for every opening, so the filter starts empty and nothing is hovered.
class RoundsPopover final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 320;
    static constexpr int maximumListHeight = 260;

    explicit RoundsPopover(const WebReviewAreas &areas, QWidget *parent = nullptr);

    /// Shows the popover under `anchor`, centred on it and kept on the anchor's screen.
    void popUp(QWidget *anchor);

    [[nodiscard]] QLineEdit *filterField() const { return m_filter; }
    [[nodiscard]] QToolButton *clearButton() const { return m_clear; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    /// The list as it shows now, top to bottom.
    [[nodiscard]] const QList<RoundsFilter::Item> &items() const { return m_items; }
    /// The New Round row, or the row of a logged round; null when not shown.
    [[nodiscard]] RoundsPopoverRow *newRoundRow() const;
    [[nodiscard]] RoundsPopoverRow *roundRow(qint64 number) const;
    [[nodiscard]] RoundsPopoverRow *importRow() const { return m_import; }

    void startNewRound();
    void selectRound(qint64 number);
    void importReply();

signals:
    /// The popover went, whichever way.
    void hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    [[nodiscard]] QList<RoundsFilter::RoundFacts> rounds() const;
    void rebuildList();
    QWidget *buildItem(const RoundsFilter::Item &item, const QList<RoundsFilter::RoundFacts> &rounds);
    RoundsPopoverRow *buildNewRoundRow();
    RoundsPopoverRow *buildRoundRow(const RoundsFilter::RoundFacts &round);
    QWidget *buildFilterBox();
    void buildImportRow();

    WebReviewAreas m_areas;
    QLineEdit *m_filter = nullptr;
    QToolButton *m_clear = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    RoundsPopoverRow *m_import = nullptr;
    QList<RoundsFilter::Item> m_items;
    std::optional<qint64> m_hoveredRound;
    bool m_hoveringNewRound = false;
};

} // namespace Window
