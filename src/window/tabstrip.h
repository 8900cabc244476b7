#pragma once

#include "model/exporttabs.h"
#include "model/modeltypes.h"
#include "window/tabitems.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

namespace Model {
class ExportSettings;
}
class QStackedWidget;
class QVBoxLayout;

namespace Window {

class HeightGlide;

/// A flat tab button 48 high: a 20 × 20 icon over a short label, either of which the label
/// style can leave out. Selected, both take the accent colour and the label is semibold;
/// otherwise the icon is faded.
class TabStripButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int fixedHeight = 48;
    static constexpr int iconSide = 20;

    TabStripButton(QString symbol, QString label, QWidget *parent = nullptr);

    void setLabelDisplay(Model::TabLabelDisplay display);
    [[nodiscard]] Model::TabLabelDisplay labelDisplay() const { return m_display; }
    [[nodiscard]] bool showsIcon() const { return m_display != Model::TabLabelDisplay::textOnly; }
    [[nodiscard]] bool showsLabel() const { return m_display != Model::TabLabelDisplay::iconOnly; }
    [[nodiscard]] QString label() const { return m_label; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    QString m_symbol;
    QString m_label;
    Model::TabLabelDisplay m_display = Model::TabLabelDisplay::iconAndText;
};

/// The export area: the tab strip over the option pane of the selected tab. Each pane frame
/// holds a form column above a right-aligned footer column; the panes fill them.
class ExportArea final : public QWidget
{
    Q_OBJECT

public:
    explicit ExportArea(Model::ExportSettings &settings, QWidget *parent = nullptr);

    /// The strip's buttons in order: the three outputs, then NLE.
    [[nodiscard]] QList<TabStripButton *> buttons() const { return m_buttons; }
    [[nodiscard]] TabStripButton *editorGroupButton() const { return m_buttons.constLast(); }
    [[nodiscard]] QStackedWidget *panes() const { return m_panes; }

    /// The frame of a tab's pane, and its two columns for the pane's form and footer.
    [[nodiscard]] QWidget *paneFrame(Model::ExportTab tab) const;
    [[nodiscard]] QVBoxLayout *formColumn(Model::ExportTab tab) const;
    [[nodiscard]] QVBoxLayout *footerColumn(Model::ExportTab tab) const;
    /// The ease of a pane's footer when what blocks the conversion changes.
    [[nodiscard]] HeightGlide *footerGlide(Model::ExportTab tab) const;
    /// Puts a pane's form and footer into its frame in place of the placeholder; the frame
    /// takes both.
    void setPane(Model::ExportTab tab, QWidget *form, QWidget *footer);
    /// The Web Review pane is as wide as its measured label column plus the control column.
    void setPaneWidth(Model::ExportTab tab, int width);

private:
    struct Pane {
        QWidget *frame = nullptr;
        QVBoxLayout *form = nullptr;
        QVBoxLayout *footer = nullptr;
        QWidget *footerHolder = nullptr;
        HeightGlide *footerGlide = nullptr;
    };

    void addButton(const TabStripItem &item);
    void addPane(Model::ExportTab tab);
    static void setFrameWidth(QWidget *frame, int width);
    void sync();

    Model::ExportSettings &m_settings;
    QList<TabStripButton *> m_buttons;
    QList<Model::ExportTab> m_buttonTabs;
    QStackedWidget *m_panes = nullptr;
    QList<Pane> m_paneFrames;
    std::optional<Model::ConversionBlocker> m_blocker;
};

} // namespace Window
