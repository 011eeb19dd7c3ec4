#pragma once

#include "engine/core/Ref.h"
#include "engine/platform/Application.h"

namespace engine {
class SceneObject;
template <class R>
class RecordBuilder;
} // namespace engine

namespace game {

// One entry of a PlatformTogle: the object shown on that platform.
struct PlatformOnOff {
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    engine::Ref<engine::SceneObject> targetObj;

    static void describeRecord(engine::RecordBuilder<PlatformOnOff>& b);
};

} // namespace game
