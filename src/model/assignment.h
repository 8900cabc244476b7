#pragma once

#include "platform/memory.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QObject>
#include <QThreadPool>

#include <concepts>
#include <memory>
#include <type_traits>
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

/// How many comments, records or slots a replaced value holds before it is worth freeing on a
/// pool thread (a few milliseconds' worth of freeing).
inline constexpr qsizetype largeToFree = 100000;

/// Frees `value` on a pool thread. For the large values of a review that another replaced:
/// freeing millions of comments or records would hold the window up. Their parts must be safe to
/// free on another thread (Qt's shared strings and lists are).
template <typename T>
void releaseOnPool(T &&value)
    requires(!std::is_lvalue_reference_v<T>)
{
    // Held by a shared pointer: the pool takes copyable work only.
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held]() mutable {
        held.reset();
        // Hundreds of megabytes just freed: handed back rather than kept in the heaps, so that a
        // closed review gives its memory back.
        Platform::returnFreedMemory();
    });
}

/// Frees a list that was just replaced on a pool thread when it is the last holder of many
/// elements; anything else is left to the caller, comments with their shared strings and
/// extras let go of in runs.
template <typename T>
void releaseElsewhere(QList<T> &&list)
{
    if (list.size() >= largeToFree && list.isDetached())
        releaseOnPool(std::move(list));
    else if constexpr (std::is_same_v<T, ReviewComment>)
        releaseInRuns(list);
}

} // namespace Model
