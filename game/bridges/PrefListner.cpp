/*
 * Passes calls from the game to a Java singleton obtained through its "getInstance". Each call
 * first takes the shared pair of activity and initializer and ends there if the initializer is
 * null. Scene reports have two entries, StartListening directly and the sceneLoaded event
 * afterwards, and both end in reportActiveScene.
 */
#include "game/bridges/PrefListner.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/bridges/AppPreferences.h"
#include "packages/android/AndroidJavaClass.h"
#include "packages/android/BridgeScoped.h"
#include "packages/android/JavaPlayer.h"

namespace game::Quillmore {

using packages::android::AndroidJavaClass;
using packages::android::AndroidJavaObject;

namespace {

struct Publisher {
    AndroidJavaObject mActivity;
    AndroidJavaObject initializer; // null when the publisher's layer has none
};

Publisher obtain() {
    Publisher publisher;
    publisher.mActivity = packages::android::JavaPlayer::currentActivity();
    publisher.initializer =
        AndroidJavaClass("com.quillmore.QuillmoreInitializer").CallStatic<AndroidJavaObject>("getInstance", publisher.mActivity);
    // Only a stored 0 leads to a write and a Save; once the flag is 1, later runs leave the store
    // alone.
    if (AppPreferences::GetInt("isSavedStatistis") == 0) {
        AppPreferences::SetInt("isSavedStatistis", 1);
        AppPreferences::Save();
    }
    return publisher;
}

const Publisher& publisher() {
    // The activity is kept together with the initializer, so later calls hand over the activity of
    // the first use, not the one current at the time of the call.
    static packages::android::BridgeScoped<Publisher> obtained;
    return obtained.get(obtain);
}

} // namespace

void PrefListner::StartListening() {
    // The handler attached next hears only loads announced after it, so the scene already active
    // is reported directly.
    reportActiveScene();
    engine::Engine::current().scenes().sceneLoaded.attach(&PrefListner::OnLevelFinishedLoading);
}

void PrefListner::SetHandler() {
    const Publisher& p = publisher();
    if (p.initializer) p.initializer.Call("SetHandler", p.mActivity);
}

void PrefListner::UpdateWaitTime(int64_t waitTime) {
    const Publisher& p = publisher();
    if (p.initializer) p.initializer.Call("updateWaitTime", waitTime);
}

void PrefListner::ReadyToClose(int64_t delay) {
    const Publisher& p = publisher();
    if (p.initializer) p.initializer.Call("ReadyToClose", p.mActivity, delay);
}

void PrefListner::CancelToClose() {
    const Publisher& p = publisher();
    if (p.initializer) p.initializer.Call("CancelToClose", p.mActivity);
}

std::string PrefListner::getLoadedLevel() { return "-2"; }
std::string PrefListner::getUnlockedLevels() { return "-2"; }

void PrefListner::OnLevelFinishedLoading(engine::Scene&, engine::LoadSceneMode) { reportActiveScene(); }

void PrefListner::reportActiveScene() {
    const Publisher& p = publisher();
    if (!p.initializer) return;
    const engine::Scene* active = engine::Engine::current().scenes().activeScene();
    // Without an active scene the name goes out as an empty string, so the Java method still gets
    // its four arguments.
    p.initializer.Call("CurrentLoadedScene", p.mActivity, active ? active->name() : std::string(), getLoadedLevel(), getUnlockedLevels());
}

} // namespace game::Quillmore
