#pragma once

#include <QObject>

#include <concepts>
#include <utility>

namespace Model {

enum class Notify { onChange, always };

/// The assignment rule of every observed field: compare, store, notify on a change (or always).
/// The caller runs the field's handler afterwards, whatever this returns. True when the value
/// changed.
template<typename Owner, typename T, typename U>
bool assign(Owner &owner, T &field, U &&value, void (Owner::*changed)(), Notify notify = Notify::onChange)
{
    // A type without equality (the success notice) counts every assignment as a change.
    bool differs = true;
    if constexpr (std::equality_comparable<T>)
        differs = !(field == value);
    field = std::forward<U>(value);
    if (differs || notify == Notify::always)
        emit (owner.*changed)();
    return differs;
}

} // namespace Model
