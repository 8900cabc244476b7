#pragma once

// The one way a text control follows the model: the model notifies, the control re-reads and
// shows the value (only when it differs); the user's edits go back through the control's
// `edited` signal alone.

#include "model/convertermodel.h"

#include <QObject>

#include <functional>

namespace Views {

/// Binds a field (StandardTextField, SearchField, ComboBoxField) to a text the model holds.
/// `read` runs now and after each of the change signals; `write` gets every user edit.
template<typename Field, typename... Signals>
void bindText(Field *field, ConverterModel *model, std::function<QString()> read,
              std::function<void(const QString &)> write, Signals... changed)
{
    const auto show = [field, read = std::move(read)] { field->showValue(read()); };
    show();
    (QObject::connect(model, changed, field, show), ...);
    QObject::connect(field, &Field::edited, model, std::move(write));
}

/// Binds a field to a plain text property of the model.
template<typename Field>
void bindText(Field *field, ConverterModel *model, const QString &(ConverterModel::*get)() const,
              void (ConverterModel::*set)(const QString &), void (ConverterModel::*changed)())
{
    bindText(
        field, model, [model, get] { return (model->*get)(); },
        [model, set](const QString &text) { (model->*set)(text); }, changed);
}

} // namespace Views
