/*
 * Forwards typed reads and writes to a Java preferences object on Android. The public calls all go
 * through preferences(), which fetches that object from Java and keeps it in a static holder that
 * they share. The short getters delegate to the longer ones with an empty string or zero as the
 * fallback. Save() is a separate step that calls the Java side's apply.
 */
#include "game/bridges/AppPreferences.h"

#include "packages/android/AndroidJavaClass.h"
#include "packages/android/BridgeScoped.h"
#include "packages/android/JavaPlayer.h"

namespace game {

using packages::android::AndroidJavaClass;
using packages::android::AndroidJavaObject;

// An empty result may be a stored empty string or the fallback; HasKey() asks about the key
// itself. The same goes for zero from the short number getters.
std::string AppPreferences::GetString(const std::string& key) { return GetString(key, ""); }
std::string AppPreferences::GetString(const std::string& key, const std::string& value) {
    // The Java method is found by name at run time, so a misspelt name or a mismatched argument
    // type still compiles and shows up only when the call is made.
    return preferences().Call<std::string>("getString", key, value);
}
int32_t AppPreferences::GetInt(const std::string& key) { return GetInt(key, 0); }
int32_t AppPreferences::GetInt(const std::string& key, int32_t value) { return preferences().Call<int32_t>("getInt", key, value); }
float AppPreferences::GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }
float AppPreferences::GetFloat(const std::string& key, float value) { return preferences().Call<float>("getFloat", key, value); }
bool AppPreferences::HasKey(const std::string& key) { return preferences().Call<bool>("contains", key); }
void AppPreferences::DeleteKey(const std::string& key) { preferences().Call("remove", key); }
void AppPreferences::DeleteAll() { preferences().Call("clear"); }
void AppPreferences::SetString(const std::string& key, const std::string& value) { preferences().Call("putString", key, value); }
void AppPreferences::SetInt(const std::string& key, int32_t value) { preferences().Call("putInt", key, value); }
void AppPreferences::SetFloat(const std::string& key, float value) { preferences().Call("putFloat", key, value); }
void AppPreferences::Save() { preferences().Call("apply"); }

const AndroidJavaObject& AppPreferences::preferences() {
    static packages::android::BridgeScoped<AndroidJavaObject> store;
    // The holder is given a way to make the object, not the object itself. The activity is needed
    // just for getInstance and is not kept here.
    return store.get([] {
        const AndroidJavaObject activity = packages::android::JavaPlayer::currentActivity();
        return AndroidJavaClass("com.quillmore.pref.AppPreferences").CallStatic<AndroidJavaObject>("getInstance", activity);
    });
}

} // namespace game
