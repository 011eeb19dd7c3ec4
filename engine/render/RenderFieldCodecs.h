#pragma once

#include "engine/render/Color32.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

// How render data appears in scene files.

// A shared material in scene data: its resource path ("CARS/VanBody"), or null for none.
template <>
struct FieldCodec<Ref<Material>> {
    static std::string typeName() { return "material"; }
    static std::string read(const Json& j, Ref<Material>& out, const ValueContext& context) {
        if (j.is_null()) {
            out = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected a material path or null";
        Material* material = context.findMaterial(j.get<std::string>());
        if (!material) return fmt::format("material '{}' is missing or broken", j.get<std::string>());
        out = material;
        return {};
    }
    static Json write(const Ref<Material>& v, const ValueContext&) {
        const Material* material = v.get();
        return material ? Json(material->path()) : Json(nullptr);
    }
};

// A colour of four bytes in scene data: [r, g, b, a], each 0-255.
template <>
struct FieldCodec<Color32> {
    static std::string typeName() { return "color32"; }
    static std::string read(const Json& j, Color32& out, const ValueContext&) {
        if (!j.is_array() || j.size() != 4) return "expected [r, g, b, a] integers 0-255";
        uint8_t channels[4];
        for (std::size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number_integer() || j[i].get<int64_t>() < 0 || j[i].get<int64_t>() > 255)
                return fmt::format("channel {}: expected an integer 0-255", i);
            channels[i] = static_cast<uint8_t>(j[i].get<int64_t>());
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return {};
    }
    static Json write(const Color32& v, const ValueContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

} // namespace engine
