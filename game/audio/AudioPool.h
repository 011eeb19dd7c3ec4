#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/RecordCodec.h"
#include "game/audio/AudioLibrary.h"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class Component;
class SceneObject;
} // namespace engine

namespace game {

// A pool of short sounds of one kind: its clips play in turn, each on a source of its own,
// so a new one never cuts the last one off; a request that comes no more than minInterval
// after the last accepted one is dropped. The menu's and the gameplay's pool records are
// this with their own names; both sound controllers build and play them the same way.
struct AudioPool {
    AudioLibrary type = AudioLibrary::ButtonClick;
    std::string name;                                  // for the scene's author only
    std::vector<engine::Ref<engine::AudioSource>> sources; // one per clip, made by createSources
    std::vector<std::string> clips;                    // clip resource paths
    int32_t index = 0;                                 // the source played next
    int32_t length = 0;                                // number of sources
    float minInterval = 0.0f;                          // seconds of game time
    float lastPlay = 0.0f;                             // game time of the last accepted request

    // Makes one source per clip, each on an object named after its clip under root.
    void createSources(engine::SceneObject& root);
    // Starts the next source, unless the last accepted request was no more than minInterval
    // ago. owner hears about what cannot be played (no clips, a source removed), once.
    void play(const engine::Component& owner);
    void setVolume(float newVolume);

    // Why a list of clip paths cannot be loaded from the content folder, or empty.
    static std::string clipsFault(std::string_view field, const std::vector<std::string>& paths);
    // The same for a controller's music tracks and every pool's clips.
    template <class Pool>
    static std::string clipsFault(const std::vector<std::string>& musicSounds, const std::vector<Pool>& pools) {
        if (std::string fault = clipsFault("musicSounds", musicSounds); !fault.empty()) return fault;
        for (std::size_t i = 0; i < pools.size(); ++i)
            if (std::string fault = clipsFault(fmt::format("pool[{}].clips", i), pools[i].clips); !fault.empty()) return fault;
        return {};
    }

    // The scene data of a pool record: what the author sets; the rest is built at start.
    template <class R>
    static void describeFields(engine::RecordBuilder<R>& b) {
        b.field("type", static_cast<AudioLibrary R::*>(&AudioPool::type))
            .field("name", static_cast<std::string R::*>(&AudioPool::name))
            .field("clips", static_cast<std::vector<std::string> R::*>(&AudioPool::clips))
            .field("minInterval", static_cast<float R::*>(&AudioPool::minInterval));
    }

    // What both controllers do with their list of pool records and its lookup by kind (each
    // kind maps to the position of its record; a later record of a kind replaces an earlier one).
    template <class Pool>
    static std::map<AudioLibrary, std::size_t> createAll(std::vector<Pool>& pools, engine::SceneObject& root) {
        std::map<AudioLibrary, std::size_t> byType;
        for (std::size_t i = 0; i < pools.size(); ++i) {
            pools[i].createSources(root);
            byType[pools[i].type] = i;
        }
        return byType;
    }
    template <class Pool>
    static void playFrom(const engine::Component& owner, std::vector<Pool>& pools,
                         const std::map<AudioLibrary, std::size_t>& byType, AudioLibrary audioType) {
        const auto found = byType.find(audioType);
        if (found == byType.end() || found->second >= pools.size()) {
            noPool(owner, audioType);
            return;
        }
        pools[found->second].play(owner);
    }
    template <class Pool>
    static void setVolumeOfAll(std::vector<Pool>& pools, const std::map<AudioLibrary, std::size_t>& byType, float newVolume) {
        for (const auto& [type, at] : byType)
            if (at < pools.size()) pools[at].setVolume(newVolume);
    }

private:
    static void noPool(const engine::Component& owner, AudioLibrary audioType);
};

} // namespace game
