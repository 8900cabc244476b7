/*
 * Hands the listening socket to the server in the network module, loaded on first use.
 */
#include "platform/launchserver.h"

#include "platform/modules.h"

namespace Platform {

QObject *serveLaunches(qintptr descriptor, const LaunchMessages &messages, QObject *parent)
{
    // A null is kept too, so a failed lookup is not repeated.
    static auto *const serve =
        moduleFunction<decltype(vellumarServeLaunches)>(u"vellumar_network"_qs, "vellumarServeLaunches");
    return serve ? serve(descriptor, messages, parent) : nullptr;
}

} // namespace Platform
