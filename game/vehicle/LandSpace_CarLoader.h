#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class SceneObject;
}
namespace packages::camkit {
class FollowCamera;
}

namespace game {

// Puts a vehicle on show: on the first frame a copy of the template "CARS/<active car>" at the
// display point, wearing its model's stored paint, with the follow camera on it. Each call adds
// a copy; ACTIVE_CAR is the latest.
//
// A missing template or display point shows nothing (logged); a vehicle without paint is shown
// in its template's colour and one without a camera rig is shown unfollowed (logged once).
class LandSpace_CarLoader : public engine::Component {
public:
    static constexpr const char* kResourceFolder = "CARS/";

    engine::Ref<engine::SceneObject> CreatePoint;
    engine::Ref<packages::camkit::FollowCamera> camkit;
    static inline engine::Ref<engine::SceneObject> ACTIVE_CAR;

    static void describe(engine::TypeBuilder<LandSpace_CarLoader>& b);

    void start() override;

    void LoadAscCar(const std::string& carName);
};

} // namespace game
