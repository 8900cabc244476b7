#include "views/accessiblefactories.h"

#include "views/markerstripaccessible.h"
#include "views/playercontrols.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

/// A combo box whose name is the one it was given. Qt's own names a combo box on this platform
/// by its current choice, so a screen reader hears "24 fps" and never what is being chosen;
/// here the choice is the value (and the text), the name says what it is.
class ComboBoxAccessible final : public QAccessibleWidget, public Views::ReadOnlyAccessibleText
{
public:
    explicit ComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shownText();
        if (kind == QAccessible::Name && box()->accessibleName().isEmpty())
            return shownText();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (name != QAccessibleActionInterface::showMenuAction() && name != QAccessibleActionInterface::pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QString shownText() const override
    {
        return box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *comboBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new ComboBoxAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

/// A window of no window class of its own (a plain widget made a window, as the Settings window
/// is): Qt's own names it a client area, which a screen reader hears as a filler, not as a
/// window it is in.
QAccessibleInterface *plainWindowAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    switch (widget->windowType()) {
    case Qt::Window:
        return new QAccessibleWidget(widget, QAccessible::Window);
    case Qt::Dialog:
    case Qt::Sheet:
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    default:
        return nullptr;
    }
}

} // namespace

namespace Views {

QString ReadOnlyAccessibleText::text(int start, int end) const
{
    const QString shown = shownText();
    if (end < 0 || end > shown.size())
        end = static_cast<int>(shown.size());
    start = std::clamp(start, 0, end);
    return shown.mid(start, end - start);
}

QString ReadOnlyAccessibleText::attributes(int, int *start, int *end) const
{
    *start = 0;
    *end = characterCount();
    return {};
}

void installAccessibleFactories()
{
    // The last installed is asked first: these go after the toolkit's own, which the
    // application object installs.
    static const bool installed = [] {
        QAccessible::installFactory(plainWindowAccessible);
        QAccessible::installFactory(comboBoxAccessible);
        QAccessible::installFactory(MarkerStrip::accessibleInterface);
        QAccessible::installFactory(trackSliderAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace Views
