#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// What a component finds wrong that would otherwise come back every frame: a reference that
// names nothing, a value it refuses. Each fault is logged once per component and subject,
// and the component goes on with the work that does not need what is missing. Reaching
// through an empty Ref would throw and lose the rest of the callback instead, every frame.
// Main thread only, like all game code.
class ComponentFaults {
public:
    // What a fault is about: a field ("rb"), or an element of a list field and, optionally,
    // a member of that element ({"wheels", 2, "wc"} reads "wheels[2].wc").
    struct Subject {
        Subject(const char* name) : field(name) {}
        Subject(std::string_view name) : field(name) {}
        Subject(std::string_view name, std::size_t element, std::string_view memberName = {})
            : field(name), index(static_cast<std::ptrdiff_t>(element)), member(memberName) {}

        std::string_view field;
        std::ptrdiff_t index = -1;
        std::string_view member;
    };

    // The target of ref, or null when it was never set or its target was removed; then, the
    // first time for this component and subject, an error line says it is skipped.
    template <class T>
    static T* reach(const Component& owner, const Ref<T>& ref, Subject subject) {
        if (T* target = ref.get()) return target;
        reportMissing(owner, subject);
        return nullptr;
    }

    // Logs "<Type> on <object>: <text>" as a warning the first time this component reports
    // this subject; later reports of it are dropped.
    template <class... A>
    static void warnOnce(const Component& owner, Subject subject, fmt::format_string<A...> format, A&&... args) {
        if (firstReport(owner, subject)) warn(owner, fmt::format(format, std::forward<A>(args)...));
    }

    // True the first time this component reports this subject, false ever after.
    static bool firstReport(const Component& owner, Subject subject);

private:
    static void reportMissing(const Component& owner, Subject subject);
    static void warn(const Component& owner, std::string_view text);
};

} // namespace engine
