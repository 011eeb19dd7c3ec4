#pragma once

#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace game {

// The address of one of the game's web services, as content/config/services.json names it.
class WebServiceAddress {
public:
    // The IP-geolocation service: a GET answered in plain-text lines.
    static constexpr std::string_view kGeolocation = "geolocation";
    // The reporting server's base address; the report paths are added to it.
    static constexpr std::string_view kReporting = "reporting";

    // The address, or empty when the engine has no web requests or no such address; then the
    // asker's log says so, once, and the asker skips the work that needs it.
    static std::string of(const engine::Component& asker, std::string_view service);
};

} // namespace game
