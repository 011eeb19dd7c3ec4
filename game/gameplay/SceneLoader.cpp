/*
 * Splits a scene change into a request and its execution. The static methods only store a flag
 * with its level number or scene name; update, on a loader in the scene, clears the flag and
 * starts the load. The requests are static, so they are shared by all loaders and survive a scene
 * change. A second request of the same kind before the next update replaces the first.
 */
#include "game/gameplay/SceneLoader.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <fmt/format.h>

namespace game {

void SceneLoader::describe(engine::TypeBuilder<SceneLoader>& b) {
    b.field("loaderParent", &SceneLoader::loaderParent)
        .staticField("_levelNo", &SceneLoader::_levelNo)
        .staticField("openlevel", &SceneLoader::openlevel)
        .staticField("active_car", &SceneLoader::active_car)
        .runtime("enPbar", &SceneLoader::enPbar)
        .staticField("gomain", &SceneLoader::gomain)
        .staticField("openlevelname", &SceneLoader::openlevelname)
        .staticField("scenename", &SceneLoader::scenename)
        .staticField("MaxLevel", &SceneLoader::MaxLevel);
}

// Level 5 gives "T1_05" and level 123 gives "T1_123": the width is a minimum, and longer numbers
// are not cut.
std::string SceneLoader::levelSceneName(int32_t levelNo) { return fmt::format("T1_{:02}", levelNo); }

void SceneLoader::OpenLavel(int32_t levelNo) {
    _levelNo = levelNo;
    openlevel = true;
}

void SceneLoader::OpenLevelName(const std::string& name) {
    scenename = name;
    openlevelname = true;
}

void SceneLoader::RestartLevel() {
    const engine::Scene* active = engine::Engine::current().scenes().activeScene();
    OpenLevelName(active ? active->name() : std::string());
}

void SceneLoader::NextLevel() {
    // With MaxLevel at 100, level 99 leads to 100, and level 100 leads to the main scene with
    // _levelNo unchanged.
    if (_levelNo == MaxLevel) {
        GoMain();
        return;
    }
    openlevel = true;
    _levelNo = _levelNo + 1;
}

void SceneLoader::GoMain() { gomain = true; }

void SceneLoader::update() {
    // The three flags are tested one after another, not as alternatives: if several are set, each
    // starts its own load in this order.
    if (openlevel) {
        // Cleared before the load starts, so one request gives one load and not one per frame.
        openlevel = false;
        startLoading(levelSceneName(_levelNo));
    }
    if (gomain) {
        gomain = false;
        startLoading("Main");
    }
    if (openlevelname) {
        openlevelname = false;
        startLoading(scenename);
    }
}

void SceneLoader::startLoading(const std::string& name) {
    // Without its overlay the load still runs: the overlay only shows that it does.
    if (engine::SceneObject* overlay = engine::ComponentFaults::reach(*this, loaderParent, "loaderParent"))
        overlay->setActive(true);
    // The handle is kept in the component; a further load replaces it with its own.
    asyLoader = engine::Engine::current().scenes().loadSceneAsync(name, engine::LoadSceneMode::Single);
    enPbar = true;
}

} // namespace game
