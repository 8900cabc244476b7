#pragma once

#include "views/viewstyle.h"

#include <QWidget>

#include <optional>

namespace Views {

/// A widget drawn on a rounded fill in one of the shades, optionally outlined in the separator
/// colour; its children lie on top.
class RoundedBox final : public QWidget
{
public:
    enum class Outline { none, separator };

    RoundedBox(Shade fill, int radius, Outline outline = Outline::none, QWidget *parent = nullptr);
    /// Filled with a colour of the palette instead (the text background for an input).
    RoundedBox(QPalette::ColorRole fill, int radius, Outline outline = Outline::none, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shade m_fill = Shade::quaternary;
    std::optional<QPalette::ColorRole> m_fillRole;
    int m_radius;
    Outline m_outline;
};

} // namespace Views
