#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// The quads of a trail in a ring of fixed size: when it is full the oldest quad is the one
// written over, so a trail never holds more than its capacity nor asks for memory after it
// is made.
class TrailRing {
public:
    struct Segment {
        // The four corners in order round the quad, world space.
        std::array<glm::vec3, 4> corners{};
        float birth = 0.0f; // game time it was laid
    };

    explicit TrailRing(std::size_t capacity);

    void add(const Segment& segment);
    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    std::size_t capacity() const { return segments_.size(); }
    // The i-th segment held, oldest first.
    const Segment& at(std::size_t i) const { return segments_[(oldest() + i) % segments_.size()]; }

private:
    std::size_t oldest() const { return (next_ + segments_.size() - count_) % segments_.size(); }

    std::vector<Segment> segments_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

} // namespace engine
