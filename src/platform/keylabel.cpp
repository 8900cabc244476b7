/*
 * Writes a key sequence in Qt's native text form for the platform.
 */
#include "platform/keylabel.h"

namespace Platform {

QString keyLabel(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace Platform
