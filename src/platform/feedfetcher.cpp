/*
 * Makes feed fetchers through a module entry looked up once per process; a failed lookup is kept
 * too.
 */
#include "platform/feedfetcher.h"

#include "platform/modules.h"

namespace Platform {

FeedFetcher *makeFeedFetcher(QObject *parent)
{
    static auto *const make =
        moduleFunction<decltype(vellumarMakeFeedFetcher)>(u"vellumar_network"_qs, "vellumarMakeFeedFetcher");
    return make ? make(parent) : nullptr;
}

} // namespace Platform
