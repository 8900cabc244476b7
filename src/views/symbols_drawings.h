#pragma once

// The drawings behind symbols.h: each paints its symbol on a square of any size, in one colour,
// with coordinates as fractions of the square so that it stays sharp at every density.

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>

class QPainter;

namespace Views::SymbolDrawings {

using Drawing = std::function<void(QPainter &, const QRectF &, const QColor &)>;

/// Every drawn symbol by name.
[[nodiscard]] const std::map<QString, Drawing> &table();
/// Adds the symbols of the option panes, the popovers, the video area and the help.
void addControlDrawings(std::map<QString, Drawing> &drawings);
/// What an unknown name gets: a plain dot.
void placeholder(QPainter &painter, const QRectF &square, const QColor &color);

} // namespace Views::SymbolDrawings
