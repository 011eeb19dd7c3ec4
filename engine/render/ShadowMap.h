#pragma once

namespace engine {

// A square depth texture to draw the sun's shadow casters into, sampled with depth compare
// (a sampler2DShadow: each lookup says how much of the point is lit, with the four nearest
// texels blended). GL 3.3 and GLES 3.0 both have it. Needs a current GL context.
class ShadowMap {
public:
    // Throws std::runtime_error when the driver cannot draw into it.
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Directs drawing into the map, over all of it.
    void bind() const;
    void bindTexture(int unit) const;
    int size() const { return size_; }

private:
    int size_;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
};

} // namespace engine
