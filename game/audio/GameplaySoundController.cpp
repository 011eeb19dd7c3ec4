/*
 * Ties a scene's sound pools to the volumes held by DataController. awake() registers the
 * instance, onEnable() subscribes to volume changes, and start() builds the pools before applying
 * the stored volumes, because the volume handlers reach only sources that already exist. From then
 * on playFromPool() and the effects handler both go through audioList, the lookup that
 * CreatePool() fills.
 */
#include "game/audio/GameplaySoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progress/DataController.h"

namespace game {

void GameplaySoundController::describe(engine::TypeBuilder<GameplaySoundController>& b) {
    b.runtime("sfxVolume", &GameplaySoundController::sfxVolume)
        .runtime("musicVolume", &GameplaySoundController::musicVolume)
        .field("audioMusic", &GameplaySoundController::audioMusic)
        .field("musicSounds", &GameplaySoundController::musicSounds)
        .field("sfx_Audio", &GameplaySoundController::sfx_Audio)
        .field("pool", &GameplaySoundController::pool)
        .operation("playFromPool", &GameplaySoundController::playFromPool)
        .check([](const GameplaySoundController& c) { return AudioPool::clipsFault(c.musicSounds, c.pool); });
}

GameplaySoundController* GameplaySoundController::instance() {
    // The search runs when no controller is registered, for example before awake(), and its result
    // is kept so that later calls need not search the scenes again.
    if (!_instance) _instance = engine::Engine::current().findFirst<GameplaySoundController>();
    return _instance.get();
}

void GameplaySoundController::awake() { _instance = this; }

void GameplaySoundController::onEnable() {
    DataController::sfxVolumeChanged.attach(this, &GameplaySoundController::sfxVolumeChanged);
    DataController::musicVolumeChanged.attach(this, &GameplaySoundController::musicVolumeChanged);
}

void GameplaySoundController::onDisable() {
    // The signals are static members of DataController, so they do not end with this controller.
    // Each detach must name the same object and method as its attach in onEnable().
    DataController::sfxVolumeChanged.detach(this, &GameplaySoundController::sfxVolumeChanged);
    DataController::musicVolumeChanged.detach(this, &GameplaySoundController::musicVolumeChanged);
}

void GameplaySoundController::start() {
    CreatePool();
    DataController* progress = DataController::instance();
    // The pools are already built at this point, so without a progress store clicks still sound,
    // at the volume their sources were created with.
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; the volumes are left as they are");
        return;
    }
    // Calling the handlers directly gives the first volumes the same path as later changes.
    sfxVolumeChanged(progress->sfxVolume());
    musicVolumeChanged(progress->musicVolume());
}

void GameplaySoundController::CreatePool() {
    engine::SceneObject& root = sceneObject().scene().createObject("AudioPool");
    audioList = AudioPool::createAll(pool, root);
}

void GameplaySoundController::playFromPool(AudioLibrary audioType) { AudioPool::playFrom(*this, pool, audioList, audioType); }

void GameplaySoundController::sfxVolumeChanged(float newVolume) {
    sfxVolume = newVolume;
    // Before CreatePool() has run audioList is empty and no pool is reached; start() makes up for
    // that. A record displaced by a later one of its kind is not in the map, so it gets no volume
    // here and is not played by playFromPool() either.
    AudioPool::setVolumeOfAll(pool, audioList, newVolume);
    for (std::size_t i = 0; i < sfx_Audio.size(); ++i)
        if (engine::AudioSource* source = engine::ComponentFaults::reach(*this, sfx_Audio[i], {"sfx_Audio", i}))
            source->setVolume(newVolume);
}

void GameplaySoundController::musicVolumeChanged(float newVolume) {
    musicVolume = newVolume;
    if (engine::AudioSource* source = engine::ComponentFaults::reach(*this, audioMusic, "audioMusic")) source->setVolume(newVolume);
}

} // namespace game
