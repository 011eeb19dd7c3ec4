#include "engine/scene/Graveyard.h"

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <vector>

namespace engine {
namespace {

struct Kept {
    std::vector<Ref<SceneObject>> toCompact;
    // Each removed tree parents first, in the order removed.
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
    if (k.toCompact.empty() && k.objects.empty()) return;
    for (auto& object : k.toCompact)
        if (SceneObject* o = object.get()) o->dropRemovedComponents();
    k.toCompact.clear();
    // Parents first: a freed parent lets go of all its children at once, where a child freed
    // first has to search its parent's list for itself.
    auto objects = std::move(k.objects);
    k.objects.clear();
    for (auto& o : objects) o.reset();
}

bool Graveyard::empty() { return kept().toCompact.empty() && kept().objects.empty(); }

} // namespace engine
