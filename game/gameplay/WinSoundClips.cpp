/*
 * Picks a random clip path from a list and plays it through a referenced audio source. The type
 * description rejects clip paths outside the content folder, awake publishes the component through
 * the static reference, and PLayClip does the choosing.
 */
#include "game/gameplay/WinSoundClips.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FolderResolver.h"
#include "engine/core/Random.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/scene/TypeBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

void WinSoundClips::describe(engine::TypeBuilder<WinSoundClips>& b) {
    b.field("_windAudioSource", &WinSoundClips::_windAudioSource)
        .field("_windSoundClips", &WinSoundClips::_windSoundClips)
        .check([](const WinSoundClips& c) -> std::string {
            // Every clip path stays inside the content folder, like the source's own clip.
            for (std::size_t i = 0; i < c._windSoundClips.size(); ++i) {
                const std::string& path = c._windSoundClips[i];
                // An empty path names no file, so there is nothing to test against the folder.
                if (path.empty()) continue;
                if (std::string fault = engine::FolderResolver::outsideFault(path, engine::FolderResolver::kContentFolder);
                    !fault.empty())
                    return fmt::format("_windSoundClips[{}]: {}", i, fault);
            }
            return {};
        });
}

void WinSoundClips::awake() { instance = this; }

void WinSoundClips::PLayClip() {
    engine::AudioSource* source = engine::ComponentFaults::reach(*this, _windAudioSource, "_windAudioSource");
    if (!source) return;
    if (_windSoundClips.empty()) {
        engine::ComponentFaults::warnOnce(*this, "_windSoundClips", "has no clips; nothing played");
        return;
    }
    // With three clips the call is range(0, 3), and the index must come out as 0, 1 or 2. The
    // empty list has already returned above.
    const int32_t pick = engine::Random::range(0, static_cast<int32_t>(_windSoundClips.size()));
    source->clip = _windSoundClips[static_cast<std::size_t>(pick)];
    source->Play();
}

} // namespace game
