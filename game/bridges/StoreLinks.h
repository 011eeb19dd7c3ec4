#pragma once

#include <string>
#include <string_view>

namespace game {

// Where the app store's pages are, from content/config/store.json: "storeBase" (the store's
// address, "https://play.google.com") and "developerId" (the publisher's developer number).
// A missing or broken file, or a missing value, is logged and leaves that value empty: the
// links formed from it are then refused by the URL opener or skipped.
class StoreLinks {
public:
    static constexpr std::string_view kConfig = "config/store";

    // The running engine's configuration.
    static StoreLinks load();

    // The store page of the application with this identifier (its package name).
    std::string appPage(std::string_view identifier) const;
    // The publisher's page on the store; empty when no developer number is configured.
    std::string developerPage() const;

    std::string storeBase;
    std::string developerId;
};

} // namespace game
