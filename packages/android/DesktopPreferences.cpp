/*
 * Keeps string, int and float preferences in a map and mirrors them to a JSON file. The first
 * getInstance makes the store, which loads the file; reads are then answered from memory, and a
 * change rewrites the whole file through a temporary one. A failed write sets unsaved_, which lets
 * apply() try again. A damaged file is renamed and its readable entries stay in use; if it cannot
 * be renamed, the path is emptied and writing stops for the run.
 */
#include "packages/android/DesktopPreferences.h"

#include "engine/core/Log.h"
#include "packages/android/JavaClass.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace packages::android {
namespace {

// The names stand in the order of Value's alternatives, because index() picks one. They are also
// the type names entryValue() accepts, so a change here must be made there and leaves existing
// files unreadable.
const char* typeName(const DesktopPreferences::Value& value) {
    static constexpr const char* names[] = {"int", "float", "string"};
    return names[value.index()];
}

// One entry of the file: an object with a single "int", "float" or "string" member.
std::optional<DesktopPreferences::Value> entryValue(const nlohmann::json& entry) {
    // An entry such as {"int": 3} passes; {} or {"int": 3, "float": 1} does not. The size check
    // also makes begin() below valid.
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto member = entry.begin();
    const std::string& type = member.key();
    const nlohmann::json& value = member.value();
    // The JSON type must fit the name: {"int": 3.0} is a floating-point number, matches no case
    // and is refused.
    if (type == "int" && value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        // Checked before narrowing: 2147483648 is one above the int32_t maximum and is refused
        // instead of turning into a negative number.
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(number);
    }
    // Whole numbers count too, so {"float": 2} reads as 2.0.
    if (type == "float" && value.is_number()) return value.get<float>();
    if (type == "string" && value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

DesktopPreferences& store(JavaInstance* self) { return instanceAs<DesktopPreferences>(self); }
const std::string& text(const JavaArguments& a, std::size_t i) { return std::get<std::string>(a[i]); }

} // namespace

std::shared_ptr<JavaClass> DesktopPreferences::javaClass(std::filesystem::path file) {
    using K = JavaKind;
    auto preferences = std::make_shared<JavaClass>(std::string(kClassName));
    // The one store of this run, made on the first getInstance (the class holds no object that
    // holds it back, so nothing keeps the other alive).
    auto instance = std::make_shared<JavaObject>();
    preferences
        ->staticMethod("getInstance", {K::Object}, K::Object,
                       [file = std::move(file), instance](JavaInstance*, const JavaArguments&) -> JavaValue {
                           // Later calls answer the store already in memory, so the file is not
                           // read again and edits made to it meanwhile go unseen.
                           if (!*instance) *instance = std::make_shared<DesktopPreferences>(file);
                           return *instance;
                       })
        .method("getString", {K::String, K::String}, K::String,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue { return store(self).getString(text(a, 0), text(a, 1)); })
        .method(
            "getInt", {K::String, K::Int}, K::Int,
            [](JavaInstance* self, const JavaArguments& a) -> JavaValue { return store(self).getInt(text(a, 0), std::get<int32_t>(a[1])); })
        .method(
            "getFloat", {K::String, K::Float}, K::Float,
            [](JavaInstance* self, const JavaArguments& a) -> JavaValue { return store(self).getFloat(text(a, 0), std::get<float>(a[1])); })
        .method("contains", {K::String}, K::Bool,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue { return store(self).contains(text(a, 0)); })
        .method("remove", {K::String}, K::Void,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    store(self).remove(text(a, 0));
                    return {};
                })
        .method("clear", {}, K::Void,
                [](JavaInstance* self, const JavaArguments&) -> JavaValue {
                    store(self).clear();
                    return {};
                })
        .method("putString", {K::String, K::String}, K::Void,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    store(self).put(text(a, 0), text(a, 1));
                    return {};
                })
        .method("putInt", {K::String, K::Int}, K::Void,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    store(self).put(text(a, 0), std::get<int32_t>(a[1]));
                    return {};
                })
        .method("putFloat", {K::String, K::Float}, K::Void,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    store(self).put(text(a, 0), std::get<float>(a[1]));
                    return {};
                })
        .method("apply", {}, K::Void, [](JavaInstance* self, const JavaArguments&) -> JavaValue {
            store(self).apply();
            return {};
        });
    return preferences;
}

DesktopPreferences::DesktopPreferences(std::filesystem::path file) : JavaInstance(std::string(kClassName)), file_(std::move(file)) {
    load();
}

template <class T>
T DesktopPreferences::read(std::string_view key, T fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    // A value is not converted between types: after putInt("k", 5), getString("k", "x") gives "x"
    // and the stored 5 stays.
    const T* held = std::get_if<T>(&found->second);
    return held ? *held : fallback;
}

std::string DesktopPreferences::getString(std::string_view key, const std::string& fallback) const { return read(key, fallback); }
int32_t DesktopPreferences::getInt(std::string_view key, int32_t fallback) const { return read(key, fallback); }
float DesktopPreferences::getFloat(std::string_view key, float fallback) const { return read(key, fallback); }

void DesktopPreferences::remove(std::string_view key) {
    const auto found = values_.find(key);
    // An unknown key changes nothing, so the file is not rewritten.
    if (found == values_.end()) return;
    values_.erase(found);
    write();
}

void DesktopPreferences::clear() {
    values_.clear();
    write();
}

void DesktopPreferences::put(std::string_view key, Value value) {
    // JSON holds no NaN or infinity: such a value would come back as something else.
    if (const float* number = std::get_if<float>(&value); number && !std::isfinite(*number)) {
        engine::Log::error("publisher preferences: {} under '{}' is not a finite number; not stored", *number, key);
        return;
    }
    // Replaces whatever the key held, even a value of another type.
    values_.insert_or_assign(std::string(key), std::move(value));
    write();
}

void DesktopPreferences::apply() {
    // Changes are written as they are made, so there is work here just when the last write failed.
    if (unsaved_) write();
}

void DesktopPreferences::load() {
    std::ifstream in(file_);
    if (!in) return; // the first run: nothing stored yet
    // With exceptions off, a syntax error or an empty file gives a discarded value, which is no
    // object and is caught below.
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    // Closed before moveAside() may rename the file, since Windows can refuse to rename one that
    // is open.
    in.close();
    if (!document.is_object()) {
        moveAside("not a JSON object");
        return;
    }
    std::string unreadable;
    // One bad entry does not stop the loop: the others are still loaded, and the first bad one
    // supplies the reason to log.
    for (const auto& [key, entry] : document.items()) {
        if (std::optional<Value> value = entryValue(entry))
            values_.emplace(key, std::move(*value));
        else if (unreadable.empty())
            unreadable = fmt::format("the entry '{}' is no int, float or string value", key);
    }
    if (!unreadable.empty()) moveAside(unreadable);
}

void DesktopPreferences::moveAside(std::string_view reason) {
    std::filesystem::path aside = file_;
    // Appended to the full file name, extension included. Flooring to seconds keeps fractions out
    // of the name, and the trailing Z marks the time as UTC.
    aside += fmt::format(".corrupt-{:%Y%m%dT%H%M%SZ}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        // Writing over it would lose what it holds: this run keeps its changes in memory only.
        engine::Log::error("publisher preferences {}: {}; it cannot be moved aside ({}), so this run does not write it", file_.string(),
                           reason, error.message());
        unsaved_ = true;
        writeReported_ = true;
        // The empty path is what turns write() off, so it is cleared after the message above has
        // used it.
        file_.clear();
        return;
    }
    engine::Log::error("publisher preferences {}: {}; moved aside to {}, the readable entries are kept", file_.string(), reason,
                       aside.string());
}

void DesktopPreferences::write() {
    if (file_.empty()) return;
    nlohmann::json document = nlohmann::json::object();
    // Builds the shape entryValue() reads back: key "k" with the int 3 becomes "k": {"int": 3}.
    for (const auto& entry : values_)
        std::visit([&](const auto& v) { document[entry.first] = {{typeName(entry.second), v}}; }, entry.second);
    const std::string failure = replaceFile(document.dump(2) + "\n");
    // Stays set until a write succeeds, which is what apply() looks at.
    unsaved_ = !failure.empty();
    if (!unsaved_) {
        // Success rearms the message: a run of failures is logged once, and a new failure after a
        // good write is logged again.
        writeReported_ = false;
        return;
    }
    if (writeReported_) return;
    writeReported_ = true;
    engine::Log::error("publisher preferences: cannot write {} ({}); the values stay in memory for this run", file_.string(), failure);
}

// Answers an empty string on success and the reason otherwise. The text goes to a temporary file
// beside the real one, so a write that fails halfway leaves the old preferences untouched.
std::string DesktopPreferences::replaceFile(const std::string& text) const {
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        // Pushes buffered text out first, so that an error such as a full disk shows in the check
        // below. The end of the block then closes the file before it is renamed.
        out.flush();
        if (!out) return "the temporary file cannot be written";
    }
    std::error_code error;
    std::filesystem::rename(temporary, file_, error);
    if (!error) return {};
    std::error_code ignored;
    // Uses its own error code, so that the message returned is still the rename's.
    std::filesystem::remove(temporary, ignored);
    return error.message();
}

} // namespace packages::android
