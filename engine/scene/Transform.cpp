#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace engine {
namespace {

constexpr glm::vec3 kRightAxis{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUpAxis{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForwardAxis{0.0f, 0.0f, 1.0f};

// Below this cosine of the pitch, yaw and roll turn about one axis and cannot be told apart.
constexpr double kGimbalCosine = 1e-6;
// glm::quatLookAtLH cannot normalise its right axis when cross(up, direction) is shorter.
constexpr float kMinSideLengthSquared = 1e-5f;
// Shorter vectors have no usable direction.
constexpr float kMinLength = 1e-6f;

// An angle in radians as degrees in [0, 360).
float wrappedDegrees(double radians) {
    const auto degrees = static_cast<float>(std::fmod(glm::degrees(radians), 360.0));
    const float wrapped = degrees < 0.0f ? degrees + 360.0f : degrees;
    // Rounding can land exactly on 360 (a tiny negative angle plus 360); that angle is 0.
    // Adding 0 turns a negative zero into a plain one.
    return wrapped >= 360.0f ? 0.0f : wrapped + 0.0f;
}

// Per axis 1/s, with 0 for an axis of zero scale so a flattened transform stays finite.
glm::vec3 reciprocalOrZero(glm::vec3 scale) {
    glm::vec3 result{0.0f};
    for (glm::length_t axis = 0; axis < 3; ++axis) {
        result[axis] = scale[axis] != 0.0f ? 1.0f / scale[axis] : 0.0f;
    }
    return result;
}

// up as a unit vector, or nothing when it is zero or (nearly) parallel to the unit direction.
std::optional<glm::vec3> usableUp(glm::vec3 direction, glm::vec3 up) {
    const float length = glm::length(up);
    if (length < kMinLength) {
        return std::nullopt;
    }
    const glm::vec3 unitUp = up / length;
    const glm::vec3 side = glm::cross(unitUp, direction);
    if (glm::dot(side, side) < kMinSideLengthSquared) {
        return std::nullopt;
    }
    return unitUp;
}

} // namespace

Transform::Transform(SceneObject* owner) : owner_(owner) {}

Transform::~Transform() {
    detachFromParent();
    for (Transform* orphan : children_) {
        orphan->parent_ = nullptr;
        orphan->worldChanged();
    }
}

void Transform::localPosition(glm::vec3 value) {
    if (value == localPosition_) {
        return;
    }
    localPosition_ = value;
    worldChanged();
}

void Transform::localRotation(glm::quat value) {
    const glm::quat normalised = glm::normalize(value);
    if (normalised == localRotation_) {
        return;
    }
    localRotation_ = normalised;
    worldChanged();
}

void Transform::localScale(glm::vec3 value) {
    if (value == localScale_) {
        return;
    }
    localScale_ = value;
    worldChanged();
}

void Transform::copyLocalValues(const Transform& source) {
    localPosition_ = source.localPosition_;
    localRotation_ = source.localRotation_;
    localScale_ = source.localScale_;
    worldChanged();
}

glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }

void Transform::localEulerAngles(glm::vec3 degrees) { localRotation(fromEuler(degrees)); }

glm::vec3 Transform::position() const {
    refreshWorld();
    return glm::vec3(localToWorld_[3]);
}

void Transform::position(glm::vec3 world) {
    localPosition(parent_ != nullptr ? parent_->inverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
    refreshWorld();
    return worldRotation_;
}

void Transform::rotation(glm::quat world) {
    localRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }

void Transform::eulerAngles(glm::vec3 degrees) { rotation(fromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const {
    refreshWorld();
    return lossyScale_;
}

glm::vec3 Transform::forward() const { return rotation() * kForwardAxis; }

glm::vec3 Transform::right() const { return rotation() * kRightAxis; }

glm::vec3 Transform::up() const { return rotation() * kUpAxis; }

glm::mat4 Transform::localMatrix() const {
    // Translation * rotation * scale, written out: the products would only multiply by 0 and 1.
    const glm::mat3 turn = glm::mat3_cast(localRotation_);
    return {glm::vec4(turn[0] * localScale_.x, 0.0f), glm::vec4(turn[1] * localScale_.y, 0.0f),
            glm::vec4(turn[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f)};
}

glm::mat4 Transform::inverseLocalMatrix() const {
    const glm::mat4 identity{1.0f};
    return glm::scale(identity, reciprocalOrZero(localScale_)) *
           glm::mat4_cast(glm::conjugate(localRotation_)) * glm::translate(identity, -localPosition_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    refreshWorld();
    return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    refreshInverse();
    return worldToLocal_;
}

uint64_t Transform::changeCount() const {
    // Fresh values now mean the next change counts again, so no change goes unseen.
    refreshWorld();
    return changeCount_;
}

void Transform::worldChanged() {
    if (stale_ == kAllStale) {
        return; // everything below is stale already
    }
    if ((stale_ & kWorldStale) == 0) {
        ++changeCount_;
    }
    stale_ = kAllStale;
    for (Transform* child : children_) {
        child->worldChanged();
    }
}

void Transform::refreshWorld() const {
    if ((stale_ & kWorldStale) == 0) {
        return;
    }
    localToWorld_ = localMatrix();
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
    if (parent_ != nullptr) {
        parent_->refreshWorld();
        localToWorld_ = parent_->localToWorld_ * localToWorld_;
        worldRotation_ = parent_->worldRotation_ * worldRotation_;
        lossyScale_ = parent_->lossyScale_ * lossyScale_;
    }
    stale_ = static_cast<uint8_t>(stale_ & ~kWorldStale);
}

void Transform::refreshInverse() const {
    if ((stale_ & kInverseStale) == 0) {
        return;
    }
    worldToLocal_ = inverseLocalMatrix();
    if (parent_ != nullptr) {
        parent_->refreshInverse();
        worldToLocal_ = worldToLocal_ * parent_->worldToLocal_;
    }
    stale_ = static_cast<uint8_t>(stale_ & ~kInverseStale);
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }

glm::vec3 Transform::inverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(glm::vec3 delta, Space space) {
    position(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    if (space == Space::Self) {
        localRotation(localRotation_ * fromEuler(eulerDegrees));
    } else {
        rotation(fromEuler(eulerDegrees) * rotation());
    }
}

void Transform::lookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    const glm::vec3 offset = worldPoint - position();
    const float distance = glm::length(offset);
    if (distance < kMinLength) {
        return;
    }
    const glm::vec3 direction = offset / distance;
    rotation(glm::quatLookAtLH(direction, lookUpAxis(direction, worldUp)));
}

glm::vec3 Transform::lookUpAxis(glm::vec3 direction, glm::vec3 worldUp) const {
    if (const auto up = usableUp(direction, worldUp)) {
        return *up;
    }
    // Looking straight along worldUp: an up of direction x right keeps the current right axis.
    if (const auto keepsRight = usableUp(direction, glm::cross(direction, right()))) {
        return *keepsRight;
    }
    // Right itself points along the direction, so the current up is square to it.
    return up();
}

Transform& Transform::root() {
    Transform* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return *top;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    const bool wouldMakeCycle = newParent != nullptr && newParent->isChildOf(*this);
    if (newParent == parent_ || wouldMakeCycle) {
        return;
    }
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (newParent != nullptr) {
        newParent->children_.push_back(this);
    }
    worldChanged();
    if (worldPositionStays) {
        position(worldPosition);
        rotation(worldRotation);
        keepWorldScale(worldScale);
    }
}

void Transform::keepWorldScale(glm::vec3 worldScale) {
    const glm::vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    glm::vec3 scale = localScale_;
    for (glm::length_t axis = 0; axis < 3; ++axis) {
        // Under a parent of zero scale no local value restores the world scale; keep the old one.
        if (parentScale[axis] != 0.0f) {
            scale[axis] = worldScale[axis] / parentScale[axis];
        }
    }
    localScale(scale);
}

Transform* Transform::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

std::size_t Transform::siblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<std::size_t>(
        std::distance(siblings.begin(), std::find(siblings.begin(), siblings.end(), this)));
}

void Transform::setSiblingIndex(std::size_t index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    const auto target = static_cast<std::ptrdiff_t>(std::min(index, siblings.size() - 1));
    siblings.erase(std::next(siblings.begin(), static_cast<std::ptrdiff_t>(siblingIndex())));
    siblings.insert(std::next(siblings.begin(), target), this);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* link = this; link != nullptr; link = link->parent_) {
        if (link == &ancestor) {
            return true;
        }
    }
    return false;
}

glm::quat Transform::fromEuler(glm::vec3 degrees) {
    const glm::vec3 radians = glm::radians(degrees);
    return glm::angleAxis(radians.y, kUpAxis) * glm::angleAxis(radians.x, kRightAxis) *
           glm::angleAxis(radians.z, kForwardAxis);
}

glm::vec3 Transform::toEuler(glm::quat rotation) {
    // For R = Ry * Rx * Rz, row 1 column 2 is -sin(x) and column 2 is (sin y, ., cos y) * cos x.
    // glm matrices are indexed [column][row].
    const glm::dmat3 m = glm::mat3_cast(glm::dquat(glm::normalize(rotation)));
    const double sinPitch = -m[2][1];
    const double cosPitch = std::hypot(m[2][0], m[2][2]);
    const double pitch = std::atan2(sinPitch, cosPitch);
    if (cosPitch < kGimbalCosine) {
        // Row 0 reads (cos(y - z), sin(y - z)) looking down and (cos(y + z), -sin(y + z))
        // looking up; with z = 0 both give y.
        const double yaw = std::atan2(sinPitch > 0.0 ? m[1][0] : -m[1][0], m[0][0]);
        return {wrappedDegrees(pitch), wrappedDegrees(yaw), 0.0f};
    }
    const double yaw = std::atan2(m[2][0], m[2][2]);
    // Undoing the yaw leaves cos z and sin z in rows 0 and 2. Reading the roll there, rather
    // than from row 1, keeps it exact near the gimbal, where the yaw itself is only roughly known.
    const double sinYaw = std::sin(yaw);
    const double cosYaw = std::cos(yaw);
    const double roll = std::atan2(sinYaw * m[1][2] - cosYaw * m[1][0],
                                   cosYaw * m[0][0] - sinYaw * m[0][2]);
    return {wrappedDegrees(pitch), wrappedDegrees(yaw), wrappedDegrees(roll)};
}

void Transform::detachFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

} // namespace engine
