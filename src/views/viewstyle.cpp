/*
 * Turns text styles, shades and the animation switch into fonts, colours and fades for widgets.
 * Sizes and weights come from one function that the font helpers share. Whether anything fades is
 * decided in one place, from an override if one was set and otherwise from the application's
 * style.
 */
#include "views/viewstyle.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStyle>
#include <QWidget>

#include <optional>

namespace Views {

namespace {

struct StyleMetrics {
    int pixels;
    QFont::Weight weight;
};

StyleMetrics metrics(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
        return {13, QFont::Normal};
    case TextStyle::callout:
        return {12, QFont::Normal};
    case TextStyle::subheadline:
        return {11, QFont::Normal};
    case TextStyle::caption:
        return {10, QFont::Normal};
    case TextStyle::headline:
        return {13, QFont::Bold};
    case TextStyle::title2:
        return {17, QFont::Bold};
    case TextStyle::title3:
        return {15, QFont::DemiBold};
    }
    // Reached only by a value outside the enumerators; it gets the body metrics.
    return {13, QFont::Normal};
}

// Empty means that the style decides. Once set, it holds true or false for the rest of the run, as
// nothing empties it again.
std::optional<bool> &animationOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

int pixelSize(TextStyle style)
{
    return metrics(style).pixels;
}

QFont font(TextStyle style, const QFont &base)
{
    QFont result = base;
    const StyleMetrics m = metrics(style);
    result.setPixelSize(m.pixels);
    result.setWeight(m.weight);
    return result;
}

void applyTextColor(QWidget *widget, const QColor &color)
{
    // Sets both roles in all colour groups, so disabled text takes this colour too.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, color);
    colours.setColor(QPalette::Text, color);
    widget->setPalette(colours);
}

QFont monospacedFont(TextStyle style, const QFont &base)
{
    QFont result = font(style, base);
    // Changed after font() has run, so the style's size and weight remain. The hint guides the
    // fallback when the family is missing.
    result.setFamily(QStringLiteral("monospace"));
    result.setStyleHint(QFont::Monospace);
    return result;
}

void applyTextStyle(QWidget *widget, TextStyle style)
{
    widget->setFont(font(style, widget->font()));
}

QColor accentColor(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor shadeColor(const QPalette &palette, Shade shade)
{
    // The alpha is replaced, not multiplied: a text colour already at 0.3 still gives 0.55 for
    // secondary. Primary keeps the palette's own alpha.
    QColor color = palette.color(QPalette::WindowText);
    switch (shade) {
    case Shade::primary:
        break;
    case Shade::secondary:
        color.setAlphaF(0.55f);
        break;
    case Shade::tertiary:
        color.setAlphaF(0.3f);
        break;
    case Shade::quaternary:
        color.setAlphaF(0.12f);
        break;
    }
    return color;
}

QColor warningColor()
{
    return QColor(0xE8, 0x7A, 0x00);
}

QColor completedColor()
{
    return QColor(0x2E, 0xA0, 0x43);
}

bool animationsEnabled()
{
    // Tests whether an override exists, not its value, so an override of false also returns here.
    if (animationOverride())
        return *animationOverride();
    // Linux has no reduce-motion setting Qt reads; a style that turns its own animations off
    // stands for one.
    const QStyle *style = QApplication::style();
    return !style || style->styleHint(QStyle::SH_Widget_Animation_Duration) != 0;
}

void setAnimationsEnabled(bool enabled)
{
    animationOverride() = enabled;
}

int fadeDurationMs()
{
    return animationsEnabled() ? 250 : 0;
}

void setShownAnimated(QWidget *widget, bool shown)
{
    // isHidden() is the widget's own state, unlike isVisible(), which is also false while a parent
    // is hidden.
    if (widget->isHidden() != shown)
        return;
    widget->setVisible(shown);
    // Only showing fades; hiding is complete at this point.
    if (!shown || fadeDurationMs() == 0 || !widget->parentWidget())
        return;
    // The widget owns the effect, and setting it deletes any effect the widget had before.
    auto *effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setDuration(fadeDurationMs());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The effect goes when the fade ends: a lasting effect would redirect the widget's painting.
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Views
