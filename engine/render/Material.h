#pragma once

#include "engine/core/Trackable.h"

#include <glm/vec4.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A material asset: named colour properties ("_Color") and textures ("_MainTex", by resource
// path under <content>/textures/) shared by every object that uses it, so changing one
// repaints all of them at once. Loaded by resource path from
// <content>/materials/<path>.json (docs/scenes.md); the renderer reads the colours.
class Material : public Trackable {
public:
    explicit Material(std::string path) : path_(std::move(path)) {}

    // The resource path it was loaded from ("CARS/VanBody").
    const std::string& path() const { return path_; }

    // The colour under name; white for a property the material does not have.
    glm::vec4 color(std::string_view name) const;
    bool hasColor(std::string_view name) const;
    // Sets (or adds) a colour property; components of the colour outside 0..1 are kept as given.
    void setColor(std::string_view name, glm::vec4 rgba);
    // The resource path of the texture under name ("GROUND/Grid" for
    // <content>/textures/GROUND/Grid.png), or empty when there is none. A reference, since the
    // renderer asks for it for every surface of every frame; valid until the texture is set.
    const std::string& texture(std::string_view name) const;
    void setTexture(std::string_view name, std::string resourcePath);
    // Counts every change, so a renderer can tell a material changed since it last looked.
    uint64_t changeCount() const { return changes_; }

private:
    std::string path_;
    std::map<std::string, glm::vec4, std::less<>> colors_;
    std::map<std::string, std::string, std::less<>> textures_;
    uint64_t changes_ = 0;
};

} // namespace engine
