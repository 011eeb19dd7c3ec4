#include "engine/loop/CallbackGuard.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace engine {
namespace {

// Who failed ("update of CarController on Van") and how (the exception's text).
using Failure = std::pair<std::string, std::string>;

// A failure logged in full, and its repeats since its text or count was last logged.
struct Repeat {
    int64_t unlogged = 0;
    float lastSeen = 0.0f;
    float lastLogged = 0.0f;
};

// Ordered, so the counts come out in the same order every run. Main thread only, like all
// game code.
std::map<Failure, Repeat>& repeats() {
    static std::map<Failure, Repeat> all;
    return all;
}

void logCount(const Failure& failure, Repeat& repeat, float now) {
    Log::error("{} failed {} more time{}: {}", failure.first, repeat.unlogged, repeat.unlogged == 1 ? "" : "s",
               failure.second);
    repeat.unlogged = 0;
    repeat.lastLogged = now;
}

} // namespace

void CallbackGuard::reportComponent(const Component& component, std::string_view callback, const char* what) {
    // A component that removed itself is torn down but its memory is kept until the frame
    // ends, so its name and object can still be read.
    const char* state = component.alive() ? "" : " (removed)";
    report(fmt::format("{} of {} on {}{}", callback, component.typeName(), component.sceneObject().path(), state), what);
}

void CallbackGuard::reportOwner(std::string_view owner, std::string_view callback, const char* what) {
    report(fmt::format("{} of {}", callback, owner), what);
}

void CallbackGuard::report(std::string who, std::string_view what) {
    const float now = Time::unscaledTime();
    auto [found, first] = repeats().try_emplace(Failure{std::move(who), std::string(what)});
    Repeat& repeat = found->second;
    repeat.lastSeen = now;
    if (!first) {
        ++repeat.unlogged;
        return;
    }
    repeat.lastLogged = now;
    Log::error("{} failed: {}", found->first.first, what);
}

void CallbackGuard::endFrame() {
    auto& all = repeats();
    if (all.empty()) return;
    const float now = Time::unscaledTime();
    for (auto it = all.begin(); it != all.end();) {
        Repeat& repeat = it->second;
        const bool over = now - repeat.lastSeen >= kQuietSeconds;
        if (repeat.unlogged > 0 && (over || now - repeat.lastLogged >= kSummarySeconds)) logCount(it->first, repeat, now);
        it = over ? all.erase(it) : std::next(it);
    }
}

void CallbackGuard::flushRepeats() {
    const float now = Time::unscaledTime();
    for (auto& [failure, repeat] : repeats())
        if (repeat.unlogged > 0) logCount(failure, repeat, now);
    repeats().clear();
}

} // namespace engine
