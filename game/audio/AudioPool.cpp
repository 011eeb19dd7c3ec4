/*
 * Plays short sounds in rotation over audio sources built from a list of clips. createSources()
 * must run before play(), since it fills sources and sets length, and play() refuses a pool whose
 * length is zero or greater than its sources. Between requests, index carries the turn and
 * lastPlay the time gate. clipsFault() looks at the authored paths alone and needs no built pool.
 */
#include "game/audio/AudioPool.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FolderResolver.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace game {

void AudioPool::createSources(engine::SceneObject& root) {
    length = static_cast<int32_t>(clips.size());
    // Built again over fewer clips, the turn starts over rather than point past the end.
    if (index >= length) index = 0;
    sources.assign(clips.size(), {});
    for (std::size_t j = 0; j < clips.size(); ++j) {
        engine::SceneObject& holder = root.scene().createObject(clips[j], &root);
        auto& source = holder.addComponent<engine::AudioSource>();
        // A pooled source sounds only when asked, not each time its pool is switched on.
        source.playOnAwake = false;
        source.clip = clips[j];
        sources[j] = &source;
    }
}

void AudioPool::play(const engine::Component& owner) {
    if (length <= 0 || sources.size() < static_cast<std::size_t>(length)) {
        engine::ComponentFaults::warnOnce(owner, std::string_view("pool " + name), "pool '{}' has no clips; nothing played", name);
        return;
    }
    const float now = engine::Time::time();
    // With minInterval 0.1 and the last accepted request at 2.0, one at 2.05 is dropped and one at
    // 2.2 plays. With an interval of 0 the clock must still have moved on, as 0 > 0 is false. A
    // dropped request leaves lastPlay alone, so it does not extend the wait.
    if (!(now - lastPlay > minInterval)) return;
    lastPlay = now;
    const auto played = static_cast<std::size_t>(index);
    // With three clips the turn runs 0, 1, 2, 0. It moves on before the source is reached, so a
    // removed source costs one silent request and does not hold up the pool.
    index = (index + 1) % length;
    engine::AudioSource* source = engine::ComponentFaults::reach(owner, sources[played], {"sources", played});
    if (!source) return;
    source->Play();
    engine::Engine::current().trace().record("pooled_sound", {{"pool", name},
                                                             {"type", engine::enumName(type)},
                                                             {"index", played},
                                                             {"source", source->sceneObject().path()},
                                                             {"clip", source->clip}});
}

void AudioPool::setVolume(float newVolume) {
    // A removed source is passed over without a word here; play() reports it when its turn comes.
    for (std::size_t j = 0; j < static_cast<std::size_t>(length) && j < sources.size(); ++j)
        if (engine::AudioSource* source = sources[j].get()) source->setVolume(newVolume);
}

std::string AudioPool::clipsFault(std::string_view field, const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        // The first fault ends the scan and names its entry, as in "musicSounds[2]: " followed by
        // the reason.
        if (std::string fault = engine::FolderResolver::outsideFault(paths[i], engine::FolderResolver::kContentFolder); !fault.empty())
            return fmt::format("{}[{}]: {}", field, i, fault);
    }
    return {};
}

void AudioPool::noPool(const engine::Component& owner, AudioLibrary audioType) {
    engine::ComponentFaults::warnOnce(owner, {"audioList", static_cast<std::size_t>(audioType)},
                                      "has no pool of kind {}; nothing played", engine::enumName(audioType));
}

} // namespace game
