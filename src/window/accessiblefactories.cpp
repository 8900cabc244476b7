/*
 * Registers the accessibility factories of the views layer and the playhead readout, once per
 * process through a static initializer.
 */
#include "window/accessiblefactories.h"

#include "views/accessiblefactories.h"
#include "window/playheadreadout.h"

#include <QAccessible>

namespace Window {

void installAccessibleFactories()
{
    static const bool installed = [] {
        Views::installAccessibleFactories();
        // Qt asks the factory installed last first, so this one goes ahead of those from Views.
        QAccessible::installFactory(playheadReadoutAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace Window
