#include "game/GameComponents.h"

#include "engine/scene/TypeRegistry.h"
#include "game/frontend/LoadingController.h"
#include "game/frontend/SplashLoadingController.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"
#include "packages/PackageComponents.h"

namespace game {

void registerComponents(engine::TypeRegistry& types) {
    packages::registerComponents(types);
    types.add<DataController>("DataController");
    types.add<ApplicationController>("ApplicationController");
    types.add<SplashLoadingController>("SplashLoadingController");
    types.add<LoadingController>("LoadingController");
}

} // namespace game
