/*
 * Puts the engine's component types into a TypeRegistry. Physics and UI types come in through
 * their own registration functions, and the rest are added here one by one.
 */
#include "engine/EngineTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Sky.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void registerEngineTypes(TypeRegistry& types) {
    registerPhysicsTypes(types);
    ui::registerUiTypes(types);
    // The string is given apart from the C++ type, so renaming a class leaves its registered name
    // as it was.
    types.add<Camera>("Camera");
    types.add<Light>("Light");
    types.add<MeshRenderer>("MeshRenderer");
    types.add<ParticleSystem>("ParticleSystem");
    types.add<TrailRenderer>("TrailRenderer");
    types.add<Sky>("Sky");
    types.add<RenderSettings>("RenderSettings");
    types.add<AudioSource>("AudioSource");
}

} // namespace engine
