#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace game {

// Where the gameplay session reports each level's start, completion and failure: the analytics
// manager is one. The most recently created report is the one the session calls; with none
// alive the calls are skipped.
class LevelProgressReport : public engine::Component {
public:
    static inline engine::Ref<LevelProgressReport> Instance;

    // mode is "M<game mode + 1>_LS"; levelNo the level played, counted from 1.
    virtual void LevelStart(const std::string& mode, int32_t levelNo) = 0;
    virtual void LevelComplete(const std::string& mode, int32_t levelNo) = 0;
    virtual void LevelFail(const std::string& mode, int32_t levelNo) = 0;

    // Each report registers itself as it wakes; one that overrides awake calls this first.
    void awake() override { Instance = this; }
};

} // namespace game
