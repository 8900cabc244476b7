#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace MarkerStrip {

/// The accessibility factory of the comment marker strip: the strip as a group whose children
/// are its dots, each a button that selects its comment. Other objects get none.
[[nodiscard]] QAccessibleInterface *accessibleInterface(const QString &className, QObject *object);

} // namespace MarkerStrip
