/*
 * Enters the physics components in the type registry, each under the name of its class. Scene
 * files find a type by that string, so changing one here breaks the files that already use it.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& types) {
    types.add<Rigidbody>("Rigidbody");
    types.add<BoxCollider>("BoxCollider");
    types.add<SphereCollider>("SphereCollider");
    types.add<CapsuleCollider>("CapsuleCollider");
    types.add<MeshCollider>("MeshCollider");
    types.add<HeightfieldCollider>("HeightfieldCollider");
    types.add<HingeJoint>("HingeJoint");
}

} // namespace engine
