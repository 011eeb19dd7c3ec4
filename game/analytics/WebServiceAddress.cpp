/*
 * Looks a service name up in the engine's web request settings and gives an empty string both when
 * there is no request system and when the address is missing, so callers need a single test.
 */
#include "game/analytics/WebServiceAddress.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/net/WebRequests.h"

namespace game {

std::string WebServiceAddress::of(const engine::Component& asker, std::string_view service) {
    engine::WebRequests* requests = engine::WebRequests::find();
    if (!requests) {
        engine::ComponentFaults::warnOnce(asker, "WebRequests", "finds no web requests in the engine; nothing is sent");
        return {};
    }
    std::string url = requests->services().url(service);
    if (url.empty())
        engine::ComponentFaults::warnOnce(asker, service, "has no address for the service '{}'; nothing is sent to it",
                                          service);
    return url;
}

} // namespace game
