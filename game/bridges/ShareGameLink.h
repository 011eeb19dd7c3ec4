#pragma once

#include "engine/scene/Component.h"
#include "game/bridges/StoreLinks.h"

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The menu's share, rate and more-games buttons: shares the game's store link through
// Android's share sheet and opens the store pages with the engine's URL opener.
class ShareGameLink : public engine::Component {
public:
    std::string _subject;
    std::string _shareMessage;

    static void describe(engine::TypeBuilder<ShareGameLink>& b);

    // Both texts become the store page of the running application.
    void awake() override;

    // Opens the share sheet for a plain-text message holding the store link.
    void Share();
    // Opens this application's store page (formed again from the identifier).
    void RateUs();
    // Opens the publisher's page on the store.
    void More();
    // Opens link unchanged; the URL opener refuses anything but web and store addresses.
    void CustomLink(std::string link);

private:
    std::string appPage() const;

    StoreLinks links_;
};

} // namespace game
