#pragma once

#include "engine/render/TrailRing.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

// Marks laid on the ground in the world (a tyre's skid): each strip is a run of quads
// width wide from one point to the next, heightOffset above the ground so it never fights the
// surface for depth, drawn in color, whose alpha fades to nothing over fadeSeconds. All the
// strips of one renderer share a ring of maxSegments quads, made on the first point: the
// oldest quad is reused, so a long skid costs no memory after the first. The renderer draws
// them in its transparent pass (EffectsRenderer).
class TrailRenderer : public Component {
public:
    int32_t maxSegments = 256;
    float width = 0.25f;
    glm::vec4 color{0.05f, 0.05f, 0.05f, 0.6f};
    float fadeSeconds = 20.0f;
    // A point nearer than this to its strip's last one lays nothing yet.
    float minVertexDistance = 0.25f;
    float heightOffset = 0.02f;

    static constexpr int32_t kMaxSegments = 16384;

    static void describe(TypeBuilder<TrailRenderer>& b);

    void onEnable() override;
    void onDisable() override;

    // Carries strip on to point on a surface facing up (world space), laying a quad from its
    // last point; the first point of a strip only starts it.
    void extend(std::size_t strip, const glm::vec3& point, const glm::vec3& up);
    // Ends the strip: its next point starts a new one, not joined to this.
    void breakStrip(std::size_t strip);
    // Takes every mark away.
    void clear();

    // The quads laid, oldest first (null before the first).
    const TrailRing* segments() const { return ring_.get(); }
    // How opaque a quad laid at birth is now: 1 when new, down to 0 at fadeSeconds.
    float alphaOf(const TrailRing::Segment& segment) const;

    // The active and enabled renderers, in the order they were enabled.
    static std::vector<TrailRenderer*> allTrails();

private:
    struct StripEnd {
        glm::vec3 point{0.0f};
        glm::vec3 left{0.0f};
        glm::vec3 right{0.0f};
        bool joined = false; // left and right are the last quad's far corners
    };

    std::unique_ptr<TrailRing> ring_;
    std::vector<std::optional<StripEnd>> strips_;
};

} // namespace engine
