#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

class GlProgram;

// The lit shader in each of its variants (ShaderSources::litFragment), each compiled when a
// view first needs it: most scenes use two to four of them, and the start-up waits for none. A view's uniforms (camera, lights, clip plane) are given to each program once
// per view, before its first draw in that view. Needs a current GL context.
class LitPrograms {
public:
    enum Feature : unsigned {
        Clipped = 1u << 0,
        Textured = 1u << 1,
        Projected = 1u << 2,
        Shadowed = 1u << 3,
        // Only with Shadowed.
        SoftShadows = 1u << 4,
        Foggy = 1u << 5,
        // Only with Foggy: exponential squared rather than linear.
        FogSquared = 1u << 6,
    };
    static constexpr unsigned kFeatureBits = 7;

    LitPrograms();
    ~LitPrograms();
    LitPrograms(const LitPrograms&) = delete;
    LitPrograms& operator=(const LitPrograms&) = delete;

    // Starts a view: setUp gives a program the view's uniforms; it is called for each program
    // the view uses, when the view first uses it.
    void beginView(std::function<void(GlProgram&)> setUp);
    // The program with these features (Feature bits), in use and set up for the current view;
    // compiled now if it never was (throws std::runtime_error when that fails).
    GlProgram& use(unsigned features);

private:
    static constexpr std::size_t kVariants = std::size_t{1} << kFeatureBits;

    std::array<std::unique_ptr<GlProgram>, kVariants> programs_;
    // The view each program was last set up for.
    std::array<unsigned, kVariants> setUpForView_{};
    unsigned view_ = 0;
    std::function<void(GlProgram&)> setUp_;
    const GlProgram* inUse_ = nullptr;
};

} // namespace engine
