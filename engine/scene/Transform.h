#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, and the
// hierarchy of parents and children (children kept in authored order).
// Axes: x right, y up, z forward (left-handed). Euler angles are degrees, applied
// z, then x, then y, and read back in [0, 360): a pitch of -10 reads as 350.
// World values (matrix, position, rotation, lossy scale and the inverse matrix) are cached:
// changing a local value or the parent marks this transform and everything below it stale,
// and a read recomputes only what is stale, from the parent's cached values. Reads are
// therefore cheap but not thread-safe; transforms belong to the main thread.
// Destroying a transform takes it out of its parent's children and turns its own
// children into top-level transforms (their local values become their world values).
class Transform {
public:
    explicit Transform(SceneObject* owner = nullptr);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The scene object this transform belongs to (null for a bare transform in tests).
    SceneObject* sceneObject() const { return owner_; }

    // Position in the parent's space (the parent's position, rotation and scale apply to it).
    glm::vec3 localPosition() const { return localPosition_; }
    void localPosition(glm::vec3 value);
    // Rotation relative to the parent; stored normalised (a zero quaternion becomes identity).
    glm::quat localRotation() const { return localRotation_; }
    void localRotation(glm::quat value);
    // Scale along the own axes, relative to the parent.
    glm::vec3 localScale() const { return localScale_; }
    void localScale(glm::vec3 value);
    // Local rotation as Euler angles in degrees, read back in [0, 360).
    glm::vec3 localEulerAngles() const;
    void localEulerAngles(glm::vec3 degrees);
    // Takes source's local position, rotation and scale bit for bit (copies use it, so a
    // copy's rotation is exactly its original's).
    void copyLocalValues(const Transform& source);

    // Position in world space; setting it changes the local position through the parent.
    glm::vec3 position() const;
    void position(glm::vec3 world);
    // Rotation in world space; setting it changes the local rotation through the parent.
    glm::quat rotation() const;
    void rotation(glm::quat world);
    // World rotation as Euler angles in degrees, read back in [0, 360).
    glm::vec3 eulerAngles() const;
    void eulerAngles(glm::vec3 degrees);
    // World scale as far as it can be told from the chain (exact without skew).
    glm::vec3 lossyScale() const;

    // Unit axes of this transform in world space: +z, +x and +y of its rotation.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    // Matrix from this transform's space to world space (translation, rotation, scale).
    glm::mat4 localToWorldMatrix() const;
    // Inverse of localToWorldMatrix; an axis of zero scale maps to zero instead of infinity.
    glm::mat4 worldToLocalMatrix() const;
    // A point in this transform's space, in world space (scale, rotation and position apply).
    glm::vec3 transformPoint(glm::vec3 local) const;
    // A world point, in this transform's space.
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const;        // rotation only
    glm::vec3 inverseTransformDirection(glm::vec3 world) const; // rotation only

    // Moves by delta (world units): along the own axes (Self) or the world axes (World).
    void translate(glm::vec3 delta, Space space = Space::Self);
    // Turns by Euler angles in degrees about the own axes (Self) or the world axes (World).
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    // Turns the transform so that forward points at the world point and up leans toward worldUp.
    // Does nothing when the point is where the transform is. When the point lies straight along
    // worldUp the current right axis is kept, so pitching straight up or down keeps the heading.
    void lookAt(glm::vec3 worldPoint, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // The transform this one hangs under; null at the top.
    Transform* parent() const { return parent_; }
    // The topmost transform of the chain (this one when it has no parent).
    Transform& root();
    // Moves this transform under parent (null: to the top), appended after its new siblings.
    // With worldPositionStays the world pose is kept by changing the local values; without,
    // the local values are kept. Refused (nothing changes) when parent is this transform or
    // one below it; setting the current parent again keeps the sibling order unchanged.
    // SceneObject::setParent wraps this to keep activation consistent; use that in game code.
    void setParent(Transform* parent, bool worldPositionStays = true);
    // Number of direct children.
    std::size_t childCount() const { return children_.size(); }
    // Child by index in authored order; null when out of range.
    Transform* child(std::size_t index) const;
    // Direct children in authored order.
    const std::vector<Transform*>& children() const { return children_; }
    // Position among the parent's children; 0 for a top-level transform.
    std::size_t siblingIndex() const;
    // Moves this transform to index among its siblings (clamped to the last); no effect at the top.
    void setSiblingIndex(std::size_t index);
    // True when ancestor is this transform or any transform above it.
    bool isChildOf(const Transform& ancestor) const;

    // Rises whenever the world pose may have changed, by a change to this transform or to any
    // above it (or a new parent). A reader that keeps the count it last saw can tell whether
    // anything moved the transform since: the count differs from that one exactly when the world
    // pose may be different from what the reader could read then.
    uint64_t changeCount() const;

    // Rotation for Euler angles in degrees (z, then x, then y) and back, in [0, 360).
    // At a pitch of +-90 degrees, where yaw and roll turn about the same axis, all of the
    // turn is read back as yaw and roll is 0.
    static glm::quat fromEuler(glm::vec3 degrees);
    static glm::vec3 toEuler(glm::quat rotation);

private:
    // Which cached world values are out of date. Stale here means stale in every descendant too.
    enum Stale : uint8_t { kWorldStale = 1, kInverseStale = 2, kAllStale = kWorldStale | kInverseStale };

    void detachFromParent();
    // Marks this transform and its descendants stale, counting a change for each that was not.
    void worldChanged();
    // Brings the cached world matrix, rotation and scale up to date (the parent's first).
    void refreshWorld() const;
    void refreshInverse() const;
    glm::mat4 localMatrix() const;
    glm::mat4 inverseLocalMatrix() const;
    glm::vec3 lookUpAxis(glm::vec3 direction, glm::vec3 worldUp) const;
    void keepWorldScale(glm::vec3 worldScale);

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable uint8_t stale_ = kAllStale;
    uint64_t changeCount_ = 0;
};

} // namespace engine
