#pragma once

#include "engine/platform/Window.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Smooths the edges of the world's frame: the cameras draw into a target of its own, which
// finish() puts onto the window's framebuffer before the UI is drawn there, sharp. Chosen once
// the context exists, for the renderer that runs it. Needs a current GL context.
class FrameSmoothing {
public:
    // Samples a pixel where the renderer chooses them: a graphics card resolves four almost for free.
    static constexpr int kSamples = 4;

    // The smoothing for the mode on the current context's renderer, or none (null). Auto gives
    // samples on a graphics card and none on a software rasteriser (said in one log line).
    static std::unique_ptr<FrameSmoothing> choose(Window::AntiAliasing mode);
    // True when a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe,
    // SwiftShader, Mesa's "Software Rasterizer"), which pays for every sample and every read.
    static bool softwareRasteriser(std::string_view renderer);
    // Targets made so far, by any smoothing (a steady frame makes none).
    static std::uint64_t targetsMade();

    virtual ~FrameSmoothing() = default;

    // Makes the target the screen's size (again, when the size changed). False when the
    // driver cannot make it (the frame is drawn without smoothing then).
    virtual bool beginFrame(glm::ivec2 screen) = 0;
    // Directs drawing into the target, over all of it.
    virtual void bindTarget() const = 0;
    // Puts the target's frame, smoothed, onto the window's framebuffer, and leaves that bound
    // over the whole screen.
    virtual void finish() = 0;
    // What it does, for the renderer's log line ("4x multisampling").
    virtual std::string description() const = 0;

protected:
    FrameSmoothing() = default;
    static void countTargetMade();
};

} // namespace engine
