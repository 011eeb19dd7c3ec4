/*
 * Compiles variants of the lit shader on demand and gives each the current view's uniforms once.
 * use() takes the feature bits as the index of a program, and compares view numbers to tell
 * whether setUp_ must run for it.
 */
#include "engine/render/LitPrograms.h"

#include "engine/render/GlProgram.h"
#include "engine/render/ShaderSources.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <utility>

namespace engine {
namespace {

std::string definesFor(unsigned features) {
    static constexpr std::array<std::pair<unsigned, const char*>, LitPrograms::kFeatureBits> kDefines{{
        {LitPrograms::Clipped, "CLIPPED"},
        {LitPrograms::Textured, "TEXTURED"},
        {LitPrograms::Projected, "PROJECTED"},
        {LitPrograms::Shadowed, "SHADOWED"},
        {LitPrograms::SoftShadows, "SOFT_SHADOWS"},
        {LitPrograms::Foggy, "FOGGY"},
        {LitPrograms::FogSquared, "FOG_SQUARED"},
    }};
    std::string defines;
    for (const auto& [feature, name] : kDefines)
        if (features & feature) defines += fmt::format("#define {}\n", name);
    return defines;
}

} // namespace

LitPrograms::LitPrograms() = default;

LitPrograms::~LitPrograms() = default;

void LitPrograms::beginView(std::function<void(GlProgram&)> setUp) {
    setUp_ = std::move(setUp);
    // The first view is number 1, so the initial zeros in setUpForView_ mean never set up.
    ++view_;
    // Makes the first use() of a view bind its program even if other code has bound another since.
    inUse_ = nullptr;
}

GlProgram& LitPrograms::use(unsigned features) {
    // Drops bits above the seven features: 131 becomes 3, Clipped with Textured.
    const std::size_t variant = features % kVariants;
    auto& program = programs_[variant];
    if (!program)
        program = std::make_unique<GlProgram>(ShaderSources::litVertex(), ShaderSources::litFragment(),
                                              definesFor(static_cast<unsigned>(variant)));
    if (inUse_ != program.get()) {
        program->use();
        inUse_ = program.get();
    }
    if (setUpForView_[variant] != view_) {
        if (setUp_) setUp_(*program);
        setUpForView_[variant] = view_;
    }
    return *program;
}

} // namespace engine
