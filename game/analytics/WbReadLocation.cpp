/*
 * Turns a plain-text web answer into two stored strings. start() reads the stored country with
 * NOLOC as the default and, when that comes back, starts the GetLOC routine. GetLOC fetches the
 * answer, splits it with pieces(), vets what would be stored with isPlainText() and writes only
 * after that. Its early exits all come before the first write, so they leave the store as it was.
 */
#include "game/analytics/WbReadLocation.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/TextLayout.h"
#include "game/analytics/WebServiceAddress.h"

#include <algorithm>

namespace game {
namespace {

// Far longer than any country's name; a longer piece is not one.
constexpr std::size_t kLongestPiece = 256;

// Matches the C0 and C1 control characters, DEL, and U+FFFD, which decoders commonly put in place
// of bytes they cannot read; a U+FFFD really present in the text is refused too.
bool isControlOrMalformed(char32_t c) {
    constexpr char32_t kReplacement = 0xFFFD;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kReplacement;
}

} // namespace

void WbReadLocation::describe(engine::TypeBuilder<WbReadLocation>& b) { b.operation("GetLOC", &WbReadLocation::GetLOC); }

void WbReadLocation::start() {
    if (engine::Engine::current().store().getString(kCountryKey, kNoLocation) == kNoLocation) startRoutine(GetLOC());
}

engine::Routine WbReadLocation::GetLOC() {
    const std::string url = WebServiceAddress::of(*this, WebServiceAddress::kGeolocation);
    if (url.empty()) co_return;
    engine::WebRequest request = engine::WebRequest::get(url);
    co_await request.send();
    if (!request.error().empty()) co_return;

    const std::vector<std::string> lines = pieces(request.text());
    // Only what would be stored must be text; the first line and any after the third are not read.
    for (std::size_t i = 1; i < std::min<std::size_t>(lines.size(), 3); ++i) {
        // Both pieces are checked before either is written, so a bad code cannot leave a country
        // name stored on its own.
        if (isPlainText(lines[i])) continue;
        engine::Log::info("the location answer is not plain text; nothing is stored");
        co_return;
    }
    engine::KeyValueStore& store = engine::Engine::current().store();
    if (lines.size() > 1) store.setString(kCountryKey, lines[1]);
    if (lines.size() > 2) store.setString(kCountryCodeKey, lines[2]);
}

std::vector<std::string> WbReadLocation::pieces(std::string_view answer) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < answer.size()) {
        // Without a further break the search gives npos, which min turns into the answer's length,
        // so the last line needs no terminator. For "A\r\nB" the ends are 1, 2 and 4: the middle
        // round has end equal to at and adds nothing.
        const std::size_t end = std::min(answer.find_first_of("\r\n", at), answer.size());
        if (end > at) found.emplace_back(answer.substr(at, end - at));
        at = end + 1;
    }
    return found;
}

bool WbReadLocation::isPlainText(std::string_view piece) {
    // The limit counts bytes, not characters, and is tested before any decoding.
    if (piece.size() > kLongestPiece) return false;
    return std::ranges::none_of(engine::ui::TextLayout::characters(piece), isControlOrMalformed);
}

} // namespace game
