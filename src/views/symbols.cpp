#include "views/symbols.h"

#include "views/symbols_drawings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace Views {

namespace {

using SymbolDrawings::Drawing;

/// A symbol drawn on a square of any size, scaling cleanly at every density.
class SymbolEngine final : public QIconEngine
{
public:
    SymbolEngine(Drawing drawing, QColor color) : m_drawing(std::move(drawing)), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color.isValid() ? m_color : QApplication::palette().color(QPalette::WindowText);
        // On a selected row the highlight is the accent: the symbol takes the row's text colour.
        if (mode == QIcon::Selected)
            color = QApplication::palette().color(QPalette::HighlightedText);
        if (mode == QIcon::Disabled)
            color.setAlphaF(0.35f);
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side,
                            side);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        m_drawing(*painter, square, color);
        painter->restore();
    }

    /// `size` is in device pixels: QIcon asks for the size times the density and marks the
    /// density on the result itself, so the engine must not scale a second time.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A button draws its symbol on every paint: the last few drawn are kept, by everything
        // the drawing depends on (the palette's colours included, which may change).
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        const QColor highlighted = QApplication::palette().color(QPalette::HighlightedText);
        for (const Drawn &drawn : std::as_const(m_drawn)) {
            if (drawn.size == size && drawn.mode == mode && drawn.state == state && drawn.text == text
                && drawn.highlighted == highlighted)
                return drawn.pixmap;
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        if (m_drawn.size() >= keptDrawings)
            m_drawn.removeFirst();
        m_drawn.append(Drawn{size, mode, state, text, highlighted, pixmap});
        return pixmap;
    }

    QIconEngine *clone() const override { return new SymbolEngine(m_drawing, m_color); }

private:
    struct Drawn {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        QColor text;
        QColor highlighted;
        QPixmap pixmap;
    };
    static constexpr qsizetype keptDrawings = 4;

    Drawing m_drawing;
    QColor m_color;
    QList<Drawn> m_drawn;
};

} // namespace

QIcon symbolIcon(const QString &name, const QColor &color)
{
    // One icon per symbol and colour, so that the pixmaps its engine keeps serve every widget
    // that shows it, and a view synced on each keystroke does not draw its symbols anew. Icons
    // are made on the GUI thread only.
    static QHash<QString, QList<std::pair<QColor, QIcon>>> made;
    // Let go of with the application, not after it: pixmaps outlive no application.
    static const bool cleared = QCoreApplication::instance()
                                && QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { made.clear(); });
    (void)cleared;
    QList<std::pair<QColor, QIcon>> &ofName = made[name];
    for (const auto &[madeColor, icon] : std::as_const(ofName)) {
        if (madeColor == color)
            return icon;
    }
    const auto &table = SymbolDrawings::table();
    const auto found = table.find(name);
    QIcon icon(new SymbolEngine(found != table.end() ? found->second : Drawing(SymbolDrawings::placeholder), color));
    ofName.append({color, icon});
    return icon;
}

void setSymbol(QLabel *label, const QString &name, const QColor &color, int pixels)
{
    label->setPixmap(symbolIcon(name, color).pixmap(QSize(pixels, pixels), label->devicePixelRatioF()));
    label->setProperty(symbolProperty, name);
}

void setSymbol(QAbstractButton *button, const QString &name, const QColor &color)
{
    button->setIcon(symbolIcon(name, color));
    button->setProperty(symbolProperty, name);
}

void setSymbol(QAction *action, const QString &name, const QColor &color)
{
    action->setIcon(symbolIcon(name, color));
    action->setProperty(symbolProperty, name);
}

QString symbolOf(const QObject *object)
{
    return object->property(symbolProperty).toString();
}

} // namespace Views
