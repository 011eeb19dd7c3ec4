#pragma once

// What the benchmarks of the real game share: a test world with the game's components and
// content, and the systems the app adds after the physics world, so each bench measures the
// game as it runs.
#include "engine/audio/AudioSystem.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/Packages.h"

namespace bench {

inline engine::TestWorld::Options gameWorldOptions(float frameTime = 1.0f / 60.0f) {
    engine::TestWorld::Options options;
    options.contentDir = HITCH_CONTENT_DIR;
    options.frameTime = frameTime;
    options.registerTypes = [](engine::TypeRegistry& types) { game::registerComponents(types); };
    return options;
}

// The sound (silent headless, the device in a window), the tilt and the packages' systems, in
// the app's order.
inline void addAppSystems(engine::Engine& engine,
                          engine::AudioSystem::Output sound = engine::AudioSystem::Output::Silent) {
    engine.add<engine::AudioSystem>(sound, HITCH_CONTENT_DIR);
    engine.add<engine::Accelerometer>();
    packages::addPackageSystems(engine);
}

} // namespace bench
