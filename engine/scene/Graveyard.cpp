#include "engine/scene/Graveyard.h"

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <vector>

namespace engine {
namespace {

struct Kept {
    std::vector<Ref<SceneObject>> toCompact;
    // Parents before children, as they were removed.
    std::vector<std::unique_ptr<SceneObject>> objects;
};

// Only the engine's main thread removes objects.
Kept& kept() {
    static Kept k;
    return k;
}

} // namespace

void Graveyard::keep(std::unique_ptr<SceneObject> object) { kept().objects.push_back(std::move(object)); }

void Graveyard::compactLater(SceneObject& object) { kept().toCompact.emplace_back(object); }

void Graveyard::freeAll() {
    auto& k = kept();
    for (auto& object : k.toCompact)
        if (SceneObject* o = object.get()) o->dropRemovedComponents();
    k.toCompact.clear();
    // Children first, so every transform leaves its parent's list before the parent goes.
    while (!k.objects.empty()) k.objects.pop_back();
}

bool Graveyard::empty() { return kept().toCompact.empty() && kept().objects.empty(); }

} // namespace engine
