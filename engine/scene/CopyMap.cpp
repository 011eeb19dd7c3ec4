/*
 * Sorts both lists of pairs by the original's address once, so that each counterpart is a binary
 * search.
 */
#include "engine/scene/CopyMap.h"

#include <algorithm>
#include <functional>

namespace engine {
namespace {

template <class T>
void sortByOriginal(std::vector<std::pair<const T*, T*>>& pairs) {
    // std::less orders unrelated pointers, which < does not promise; lookUp must search by this
    // same order.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return std::less<const T*>{}(a.first, b.first); });
}

template <class T>
T* lookUp(const std::vector<std::pair<const T*, T*>>& pairs, T* target) {
    const auto found = std::lower_bound(pairs.begin(), pairs.end(), target, [](const auto& pair, const T* wanted) {
        return std::less<const T*>{}(pair.first, wanted);
    });
    // lower_bound stops at the first original not ordered before target, which may be a different
    // one or the end; target then comes back unchanged.
    return found != pairs.end() && found->first == target ? found->second : target;
}

} // namespace

CopyMap::CopyMap(std::vector<ObjectPair> objects, std::vector<ComponentPair> components)
    : objects_(std::move(objects)), components_(std::move(components)) {
    sortByOriginal(objects_);
    sortByOriginal(components_);
}

SceneObject* CopyMap::counterpart(SceneObject* target) const { return lookUp(objects_, target); }

Component* CopyMap::counterpart(Component* target) const { return lookUp(components_, target); }

} // namespace engine
