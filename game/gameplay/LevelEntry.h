#pragma once

#include "engine/loop/ComponentFaults.h"
#include "game/progress/ApplicationController.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

// Element SelectedLevel - 1 of a per-level table. A level outside the table (0 before the
// level list sets it, or past its end) has no entry: null, and the first time for this
// component and table a warning says which level and how many entries there are.
template <class T>
T* levelEntry(const engine::Component& owner, std::vector<T>& table, engine::ComponentFaults::Subject subject,
              std::string_view tableName) {
    const int32_t level = ApplicationController::SelectedLevel;
    if (level >= 1 && static_cast<std::size_t>(level) <= table.size()) return &table[static_cast<std::size_t>(level - 1)];
    engine::ComponentFaults::warnOnce(owner, subject, "level {} has no entry in {} ({} entries); skipped", level,
                                      tableName, table.size());
    return nullptr;
}

} // namespace game
