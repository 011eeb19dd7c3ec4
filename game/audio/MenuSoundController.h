#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/audio/MenuAudioPool.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// The main menu's sounds: starts a menu track picked at random, builds the interface sound
// pools under its own object, and applies the stored volumes at start and whenever the
// settings change them.
class MenuSoundController : public engine::Component {
public:
    static inline engine::Ref<MenuSoundController> _instance;
    float sfxVolume = 1.0f;   // kept for the scene's author; the stored volumes are read instead
    float musicVolume = 1.0f; // likewise
    engine::Ref<engine::AudioSource> audioMusic;
    engine::Ref<engine::AudioSource> menuMusicSource;
    std::vector<std::string> musicSounds; // clip resource paths
    std::vector<MenuAudioPool> pool;
    std::map<AudioLibrary, std::size_t> audioList; // kind -> position of its record in pool

    static void describe(engine::TypeBuilder<MenuSoundController>& b);

    // The registered controller, or the first live one found in the loaded scenes (null if none).
    static MenuSoundController* instance();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

    void CreatePool();
    void playFromPool(AudioLibrary audioType);
    void SfxVolumeChanged(float newVolume);
    void MusicVolumeChanged(float newVolume);

private:
    void startMusic();
};

} // namespace game
