#pragma once

#include <cstdint>
#include <string>

namespace packages::android {
class AndroidJavaObject;
}

namespace game {

// The publisher's Android preference store, behind static calls: each forwards to the Java
// method of the same meaning on the store object ("getString", "putInt", "apply", ...). The
// store object is obtained on first use in a run, from "getInstance" of the Java class with
// the current activity.
class AppPreferences {
public:
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key);
    static int32_t GetInt(const std::string& key, int32_t value);
    static float GetFloat(const std::string& key);
    static float GetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void Save();

private:
    static const packages::android::AndroidJavaObject& preferences();
};

} // namespace game
