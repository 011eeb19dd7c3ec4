#pragma once

#include "engine/core/Ref.h"
#include "game/analytics/LevelProgressReport.h"

#include <cstdint>
#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Starts the analytics SDK and sends each level's start, completion and failure to it as
// progression events named mode + level ("M1_LS3"). Instance is the report the gameplay
// session calls: the most recently created manager.
class AnalyticsManager : public LevelProgressReport {
public:
    bool showDebugs = false;

    static void describe(engine::TypeBuilder<AnalyticsManager>& b);

    void start() override;

    void LevelStart(const std::string& mode, int32_t levelNo) override;
    void LevelComplete(const std::string& mode, int32_t levelNo) override;
    void LevelFail(const std::string& mode, int32_t levelNo) override;
    // A design event, logged as a bought item.
    void CustomAnalyticsEvent(const std::string& name);
};

} // namespace game
