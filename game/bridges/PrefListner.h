#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

namespace game::Quillmore {

// The bridge to the publisher's Android initializer: reports every scene that shows and
// forwards a few commands. The current activity and the initializer are obtained on first use
// in a run, which also sets the first-run flag "isSavedStatistis" in the publisher's
// preference store. Without an initializer every call to it is skipped.
class PrefListner {
public:
    // Reports the active scene, then hears every later scene load and reports it too.
    static void StartListening();
    static void SetHandler();
    static void UpdateWaitTime(int64_t waitTime);
    static void ReadyToClose(int64_t delay);
    static void CancelToClose();

    // The level and unlocked-levels figures the initializer is told: this game has none.
    static std::string getLoadedLevel();
    static std::string getUnlockedLevels();

private:
    // Reports the scene active when it runs, not the one just loaded.
    static void OnLevelFinishedLoading(engine::Scene& scene, engine::LoadSceneMode mode);
    static void reportActiveScene();
};

} // namespace game::Quillmore
