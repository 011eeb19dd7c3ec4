#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// Plays one of the win sounds, chosen at random, during the win sequence.
class WinSoundClips : public engine::Component {
public:
    static inline engine::Ref<WinSoundClips> instance;
    engine::Ref<engine::AudioSource> _windAudioSource;
    std::vector<std::string> _windSoundClips; // clip resource paths

    static void describe(engine::TypeBuilder<WinSoundClips>& b);

    void awake() override;

    // Replaces the source's clip with a random one of the list and plays it.
    void PLayClip();
};

} // namespace game
