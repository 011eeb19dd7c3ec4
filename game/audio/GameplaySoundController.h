#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/audio/GameAudioPool.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// The gameplay scene's sounds: builds the interface sound pools at the top of the scene and
// applies the stored volumes to them, to the further effect sources and to the music source,
// at start and whenever the settings change them. It starts no music itself.
class GameplaySoundController : public engine::Component {
public:
    static inline engine::Ref<GameplaySoundController> _instance;
    float sfxVolume = 1.0f;   // the effects volume last applied
    float musicVolume = 1.0f; // the music volume last applied
    engine::Ref<engine::AudioSource> audioMusic;
    std::vector<std::string> musicSounds; // clip resource paths, for the scene's author
    std::vector<engine::Ref<engine::AudioSource>> sfx_Audio;
    std::map<AudioLibrary, std::size_t> audioList; // kind -> position of its record in pool
    std::vector<GameAudioPool> pool;

    static void describe(engine::TypeBuilder<GameplaySoundController>& b);

    // The registered controller, or the first live one found in the loaded scenes (null if none).
    static GameplaySoundController* instance();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

    void CreatePool();
    void playFromPool(AudioLibrary audioType);
    void sfxVolumeChanged(float newVolume);
    void musicVolumeChanged(float newVolume);
};

} // namespace game
