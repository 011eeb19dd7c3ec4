#pragma once

#include "packages/android/JavaInstance.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace packages::android {

class JavaClass;

// The desktop com.quillmore.pref.AppPreferences: int, float and string values under string keys,
// kept in a JSON file of the data directory ({"key": {"int": 1}, ...}). Every change is written
// at once, atomically (a temporary file renamed over the old one), so a killed run keeps every
// change made before it; apply() writes again only when a write had failed. A value of another
// type than the one asked for reads as the default. A file that cannot be read as such a store
// is moved aside (".corrupt-<UTC time>", never deleted) and logged; the entries that could be
// read are kept.
class DesktopPreferences : public JavaInstance {
public:
    using Value = std::variant<int32_t, float, std::string>;

    static constexpr std::string_view kClassName = "com.quillmore.pref.AppPreferences";
    static constexpr std::string_view kFileName = "quillmore_preferences.json";

    // The class: getInstance(activity) answers the one store of the run, read from file on first use.
    static std::shared_ptr<JavaClass> javaClass(std::filesystem::path file);

    explicit DesktopPreferences(std::filesystem::path file);

    std::string getString(std::string_view key, const std::string& fallback) const;
    int32_t getInt(std::string_view key, int32_t fallback) const;
    float getFloat(std::string_view key, float fallback) const;
    bool contains(std::string_view key) const { return values_.contains(key); }
    void remove(std::string_view key);
    void clear();
    void put(std::string_view key, Value value);
    void apply();

private:
    template <class T>
    T read(std::string_view key, T fallback) const;
    void load();
    void moveAside(std::string_view reason);
    void write();
    // Writes text to a temporary file and renames it over the file: why it failed, or empty.
    std::string replaceFile(const std::string& text) const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool unsaved_ = false;       // the last write failed
    bool writeReported_ = false; // its failure is logged once
};

} // namespace packages::android
