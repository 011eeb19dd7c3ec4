#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace game {

// Shows exactly one camera of camList and steps through them in list order, from the last
// back to the first; the camera chosen last is stored under "CAM" (a level always starts
// on the configured camIndex).
class CamSelecter : public engine::Component {
public:
    static constexpr const char* kStoreKey = "CAM";

    std::vector<engine::Ref<engine::SceneObject>> camList;
    int32_t camIndex = 0;

    static void describe(engine::TypeBuilder<CamSelecter>& b);

    void start() override;

    // The camera button: the next camera.
    void NextCam();

private:
    // Deactivates every camera in list order, then activates camList[camIndex]. An index
    // outside the list falls back to the first camera.
    void showSelected();
};

} // namespace game
