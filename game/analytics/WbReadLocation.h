#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Looks up the player's country once: on its first frame, while no country is stored, it asks
// the IP-geolocation service and stores the country name ("LCT") and code ("CCODE") from the
// answer. A failed lookup stores nothing, so the next start of the app asks again.
class WbReadLocation : public engine::Component {
public:
    static constexpr std::string_view kCountryKey = "LCT";
    static constexpr std::string_view kCountryCodeKey = "CCODE";
    static constexpr std::string_view kNoLocation = "NOLOC";

    static void describe(engine::TypeBuilder<WbReadLocation>& b);

    void start() override;

    engine::Routine GetLOC();

    // The answer's lines: split on carriage returns and line feeds, empty pieces dropped.
    static std::vector<std::string> pieces(std::string_view answer);
    // Whether a piece may be stored and sent on later: short UTF-8 text without control
    // characters. An answer with a piece that is not stores nothing.
    static bool isPlainText(std::string_view piece);
};

} // namespace game
