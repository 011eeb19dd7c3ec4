#include "engine/loop/ComponentFaults.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

struct ReportedSubject {
    std::string field;
    std::ptrdiff_t index;
    std::string member;

    bool is(const ComponentFaults::Subject& s) const { return index == s.index && field == s.field && member == s.member; }
};

// Keyed by the component's life token, so a new component never inherits the reports of a
// removed one that happened to live at the same address.
using Reports = std::map<std::weak_ptr<void>, std::vector<ReportedSubject>, std::owner_less<>>;

Reports& reports() {
    static Reports all;
    return all;
}

std::vector<ReportedSubject>& reportsOf(const Component& owner) {
    Reports& all = reports();
    const std::weak_ptr<void> life = owner.lifeToken();
    if (const auto found = all.find(life); found != all.end()) return found->second;
    // Components removed since their last report leave entries behind; a new one sweeps them out.
    std::erase_if(all, [](const auto& entry) { return entry.first.expired(); });
    return all[life];
}

std::string describe(const ComponentFaults::Subject& s) {
    std::string text(s.field);
    if (s.index >= 0) text += fmt::format("[{}]", s.index);
    if (!s.member.empty()) text += fmt::format(".{}", s.member);
    return text;
}

std::string prefix(const Component& owner) {
    return fmt::format("{} on {}", owner.typeName(), owner.sceneObject().path());
}

} // namespace

bool ComponentFaults::firstReport(const Component& owner, Subject subject) {
    // A component being removed has no life token left to remember reports by; the few
    // reports its last callbacks make are all logged.
    if (!owner.alive()) return true;
    auto& reported = reportsOf(owner);
    for (const auto& r : reported)
        if (r.is(subject)) return false;
    reported.push_back({std::string(subject.field), subject.index, std::string(subject.member)});
    return true;
}

void ComponentFaults::reportMissing(const Component& owner, Subject subject) {
    if (!firstReport(owner, subject)) return;
    Log::error("{}: {} is not set or its target was removed; what needs it is skipped", prefix(owner),
               describe(subject));
}

void ComponentFaults::warn(const Component& owner, std::string_view text) {
    Log::warning("{}: {}", prefix(owner), text);
}

} // namespace engine
