#pragma once

// The one way a text control follows the model: the model notifies, the control re-reads and
// shows the value (only when it differs); the user's edits go back through the control's
// `edited` signal alone.

#include <QObject>
#include <QString>

#include <functional>

namespace Views {

/// Binds a field (StandardTextField, SearchField, ComboBoxField) to a text the model holds.
/// `read` runs now and after each of the change signals; `write` gets every user edit.
template<typename Field, typename Object, typename... Signals>
void bindText(Field *field, Object *model, std::function<QString()> read,
              std::function<void(const QString &)> write, Signals... changed)
{
    const auto show = [field, read = std::move(read)] { field->showValue(read()); };
    show();
    (QObject::connect(model, changed, field, show), ...);
    QObject::connect(field, &Field::edited, model, std::move(write));
}

/// Binds a field to a plain text property of the model.
template<typename Field, typename Object>
void bindText(Field *field, Object *model, const QString &(Object::*get)() const,
              void (Object::*set)(const QString &), void (Object::*changed)())
{
    bindText(
        field, model, [model, get] { return (model->*get)(); },
        [model, set](const QString &text) { (model->*set)(text); }, changed);
}

} // namespace Views
