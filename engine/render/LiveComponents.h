#pragma once

#include "engine/core/Ref.h"

#include <algorithm>
#include <vector>

namespace engine {

// The components of one type that are active and enabled now, in the order they became so:
// what the renderer walks each frame instead of searching the scenes. A component joins in
// onEnable and leaves in onDisable; the list holds Refs, so nothing it names can dangle.
template <class T>
class LiveComponents {
public:
    static void add(T& component) { list().emplace_back(component); }
    static void remove(T& component) {
        auto& all = list();
        all.erase(std::remove_if(all.begin(), all.end(), [&](const Ref<T>& r) { return !r || r.get() == &component; }),
                  all.end());
    }
    // The live ones, for this call only.
    static std::vector<T*> all() {
        std::vector<T*> out;
        collect(out);
        return out;
    }
    // The same into out (emptied first), which keeps its memory from call to call.
    static void collect(std::vector<T*>& out) {
        out.clear();
        for (const Ref<T>& r : list())
            if (T* component = r.get()) out.push_back(component);
    }

private:
    static std::vector<Ref<T>>& list() {
        static std::vector<Ref<T>> components;
        return components;
    }
};

} // namespace engine
