/*
 * Runs the menu's music and pooled click sounds. start() sets the music going, builds the pools
 * and then applies the stored volumes, which must come after the pools exist to reach them; later
 * changes arrive through the signals attached in onEnable(). Two references serve the music:
 * startMusic() plays through audioMusic, while volume changes go to menuMusicSource, so the
 * playing track follows the setting here only when both name the same source.
 */
#include "game/audio/MenuSoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progress/DataController.h"

namespace game {

void MenuSoundController::describe(engine::TypeBuilder<MenuSoundController>& b) {
    b.field("sfxVolume", &MenuSoundController::sfxVolume)
        .field("musicVolume", &MenuSoundController::musicVolume)
        .field("audioMusic", &MenuSoundController::audioMusic)
        .field("menuMusicSource", &MenuSoundController::menuMusicSource)
        .field("musicSounds", &MenuSoundController::musicSounds)
        .field("pool", &MenuSoundController::pool)
        .operation("playFromPool", &MenuSoundController::playFromPool)
        .check([](const MenuSoundController& c) { return AudioPool::clipsFault(c.musicSounds, c.pool); });
}

MenuSoundController* MenuSoundController::instance() {
    // A registered controller is returned without a search; otherwise the one found is remembered
    // for the next call.
    if (!_instance) _instance = engine::Engine::current().findFirst<MenuSoundController>();
    return _instance.get();
}

void MenuSoundController::awake() { _instance = this; }

void MenuSoundController::onEnable() {
    DataController::sfxVolumeChanged.attach(this, &MenuSoundController::SfxVolumeChanged);
    DataController::musicVolumeChanged.attach(this, &MenuSoundController::MusicVolumeChanged);
}

void MenuSoundController::onDisable() {
    // Mirrors onEnable() pair by pair: a handler added there needs its detach here, or it would
    // stay attached while the component is disabled.
    DataController::sfxVolumeChanged.detach(this, &MenuSoundController::SfxVolumeChanged);
    DataController::musicVolumeChanged.detach(this, &MenuSoundController::MusicVolumeChanged);
}

void MenuSoundController::start() {
    startMusic();
    CreatePool();
    DataController* progress = DataController::instance();
    // Music and pools are already set up, so a missing progress store affects the volumes alone.
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; the volumes are left as they are");
        return;
    }
    MusicVolumeChanged(progress->musicVolume());
    SfxVolumeChanged(progress->sfxVolume());
}

void MenuSoundController::startMusic() {
    engine::AudioSource* music = engine::ComponentFaults::reach(*this, audioMusic, "audioMusic");
    // Leaving here gives up the music only; start() still goes on to build the pools.
    if (!music) return;
    // This must come before the draw below, as an empty list has no index that could be drawn.
    if (musicSounds.empty()) {
        engine::ComponentFaults::warnOnce(*this, "musicSounds", "has no tracks; no menu music");
        return;
    }
    // The number drawn is used directly as an index, so the code relies on the upper bound being
    // exclusive: three tracks allow 0, 1 and 2.
    const int32_t track = engine::Random::range(0, static_cast<int32_t>(musicSounds.size()));
    music->clip = musicSounds[static_cast<std::size_t>(track)];
    music->Play();
}

void MenuSoundController::CreatePool() {
    engine::SceneObject& root = sceneObject().scene().createObject("AudioPool", &sceneObject());
    audioList = AudioPool::createAll(pool, root);
}

void MenuSoundController::playFromPool(AudioLibrary audioType) { AudioPool::playFrom(*this, pool, audioList, audioType); }

// The sfxVolume field keeps its authored value. While audioList is still empty, before
// CreatePool(), the call changes nothing.
void MenuSoundController::SfxVolumeChanged(float newVolume) { AudioPool::setVolumeOfAll(pool, audioList, newVolume); }

void MenuSoundController::MusicVolumeChanged(float newVolume) {
    // The music source is optional here: audioMusic itself is not touched.
    if (engine::AudioSource* source = menuMusicSource.get()) source->setVolume(newVolume);
}

} // namespace game
