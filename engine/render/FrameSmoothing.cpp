/*
 * Picks how the frame's edges are smoothed from the requested mode and, for Auto, from the name
 * the driver gives its renderer. A null result means drawing straight to the window, whether by
 * choice or because the driver offers no samples. The target counter is shared by all smoothings,
 * which report through countTargetMade.
 */
#include "engine/render/FrameSmoothing.h"

#include "engine/core/Log.h"
#include "engine/render/MultisampledFrame.h"
#include "engine/render/PostProcessAntiAliasing.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

namespace engine {
namespace {

std::atomic<std::uint64_t> targetCount{0};

// Words of GL_RENDERER that only software rasterisers use, in lower case.
constexpr std::array<std::string_view, 4> kSoftwareNames{"llvmpipe", "softpipe", "swiftshader", "software rasterizer"};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for negative values, so characters pass as unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string rendererName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    // An empty name matches no software rasteriser, so Auto then tries samples.
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

std::unique_ptr<FrameSmoothing> samples() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (most < 2) {
        Log::warning("the driver draws no samples (GL_MAX_SAMPLES {}); drawing without anti-aliasing", most);
        return nullptr;
    }
    // A driver limit of 8 gives 4 samples, a limit of 2 gives 2.
    return std::make_unique<MultisampledFrame>(std::min(FrameSmoothing::kSamples, static_cast<int>(most)));
}

} // namespace

std::unique_ptr<FrameSmoothing> FrameSmoothing::choose(Window::AntiAliasing mode) {
    switch (mode) {
    case Window::AntiAliasing::Off: return nullptr;
    case Window::AntiAliasing::PostProcess: return std::make_unique<PostProcessAntiAliasing>();
    // An explicit request skips the renderer check, so a software rasteriser gets samples too.
    case Window::AntiAliasing::Msaa: return samples();
    case Window::AntiAliasing::Auto: break;
    }
    const std::string renderer = rendererName();
    if (!softwareRasteriser(renderer)) return samples();
    Log::info("anti-aliasing is off on the software rasteriser '{}'; hitch --aa post smooths edges at a cost", renderer);
    return nullptr;
}

// Searches for a part of the string, since drivers add versions and other details around the name.
bool FrameSmoothing::softwareRasteriser(std::string_view renderer) {
    const std::string lower = lowerCase(renderer);
    return std::any_of(kSoftwareNames.begin(), kSoftwareNames.end(),
                       [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::uint64_t FrameSmoothing::targetsMade() { return targetCount.load(); }

void FrameSmoothing::countTargetMade() { ++targetCount; }

} // namespace engine
