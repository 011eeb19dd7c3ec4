#pragma once

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace game {

// What the axle, shaft and spring visuals share: models built 0.497 units long along the
// axis they are stretched on, scaled so that they span the distance between two points.
class StretchedModel {
public:
    // Length of an unstretched model along its stretched axis, in scene units.
    static constexpr float kModelLength = 0.497f;

    // World distance between two objects' positions.
    static float distance(const engine::SceneObject& from, const engine::SceneObject& to);
    // The local scale that stretches a model along axis (0 = x, 1 = y, 2 = z) to span d.
    static glm::vec3 stretch(int axis, float d);
    // The objects a visual spans with; any may be null (its reference names nothing).
    struct Span {
        const engine::SceneObject* connectPoint;
        const engine::SceneObject* start;
        const engine::SceneObject* end;
        engine::SceneObject* model;
    };

    // One frame of a visual spanning start to end: self goes to connectPoint, the model is
    // stretched along axis to the distance and placed at start, and self turns its forward
    // axis towards end (the model turns with it). A step that needs a missing object is
    // skipped; the others run.
    static void span(engine::Transform& self, const Span& parts, int axis);
};

} // namespace game
