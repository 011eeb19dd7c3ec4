#pragma once

namespace engine {

class TypeRegistry;

// Registers the physics components for scene files: bodies, colliders, joints.
void registerPhysicsTypes(TypeRegistry& types);

} // namespace engine
