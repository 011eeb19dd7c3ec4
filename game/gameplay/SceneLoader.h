#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SceneObject;
struct AsyncOperation;
} // namespace engine

namespace game {

// A request-driven loader for a layout with one scene per level ("T1_05") and a main scene
// ("Main"): the static operations record a request, and a loader in the running scene
// carries it out on its next frame, showing its overlay. Requests wait while no loader runs.
class SceneLoader : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loaderParent;
    static inline int32_t _levelNo = 0;
    static inline bool openlevel = false;
    static inline std::string active_car = "Van_01";
    std::shared_ptr<engine::AsyncOperation> asyLoader;
    bool enPbar = false;
    static inline bool gomain = false;
    static inline bool openlevelname = false;
    static inline std::string scenename;
    static inline int32_t MaxLevel = 100;

    static void describe(engine::TypeBuilder<SceneLoader>& b);

    void update() override;

    static void OpenLavel(int32_t levelNo);
    static void OpenLevelName(const std::string& name);
    static void RestartLevel();
    // The level after _levelNo, or the main scene after the last level.
    static void NextLevel();
    static void GoMain();

    // "T1_" and the level number with at least two digits.
    static std::string levelSceneName(int32_t levelNo);

private:
    // Shows the overlay and starts replacing the running scenes by the named one.
    void startLoading(const std::string& name);
};

} // namespace game
