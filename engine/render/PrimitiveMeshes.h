#pragma once

#include "engine/render/Mesh.h"

#include <optional>
#include <string_view>

namespace engine {

// The built-in shapes, each fitting the unit cube around the object's origin unless said
// otherwise, so a transform's scale sizes them:
//   "Box"        1 x 1 x 1
//   "Sphere"     diameter 1
//   "Cylinder"   diameter 1, height 1 along y
//   "Plane"      1 x 1 on the xz plane, facing up (+y)
//   "Ramp"       a wedge: the floor of the unit cube, rising along +z to the full height
//   "RoadStrip"  a road slab 1 wide (x) and 1 long (z), its surface at y = 0 and its
//                shoulders sloping down 0.05 to each side, so it sits on flat ground
class PrimitiveMeshes {
public:
    // The shape by its name, or nothing for a name that is none of them.
    static std::optional<Mesh> byName(std::string_view name);

    static Mesh box();
    static Mesh sphere(int rings = 16, int segments = 24);
    static Mesh cylinder(int segments = 24);
    static Mesh plane();
    static Mesh ramp();
    static Mesh roadStrip();
};

} // namespace engine
