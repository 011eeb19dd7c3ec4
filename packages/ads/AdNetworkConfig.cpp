/*
 * Turns the JSON settings of the simulated network into one set of values per ad unit. A file is
 * parsed and handed to fromJson, which reads the defaults first and then lays each listed unit
 * over them. Reading goes through one table of fields, so a bad name or value costs only itself
 * and a log line. Looking up a unit that has no entry gives the defaults.
 */
#include "packages/ads/AdNetworkConfig.h"

#include "engine/core/Log.h"

#include <array>
#include <cmath>
#include <fstream>
#include <functional>

namespace packages::ads {

namespace {

using Json = nlohmann::json;

// Zero passes; a negative or non-finite number does not, nor does a number written as a string.
bool isTime(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0.0; }

// One field of a unit: its name, what it takes (for the log), and how it is read; read
// returns false when the value does not fit.
struct Field {
    std::string_view name;
    std::string_view takes;
    std::function<bool(const Json&, AdUnitSettings&)> read;
};

const std::array<Field, 12>& fields() {
    // Built on first use and shared after that. In each read the assignment sits behind the type
    // check, and the comma's true reports success. The array size must match the rows: a missing
    // row would leave an entry with an empty name and an empty read.
    static const std::array<Field, 12> table{{
        {"fill", "true or false", [](const Json& v, AdUnitSettings& u) { return v.is_boolean() && (u.fill = v.get<bool>(), true); }},
        {"errorCode", "an integer", [](const Json& v, AdUnitSettings& u) { return v.is_number_integer() && (u.error.code = v.get<int>(), true); }},
        {"errorMessage", "a string", [](const Json& v, AdUnitSettings& u) { return v.is_string() && (u.error.message = v.get<std::string>(), true); }},
        {"latencySeconds", "seconds", [](const Json& v, AdUnitSettings& u) { return isTime(v) && (u.latencySeconds = v.get<double>(), true); }},
        {"openSeconds", "seconds", [](const Json& v, AdUnitSettings& u) { return isTime(v) && (u.openSeconds = v.get<double>(), true); }},
        {"failToOpen", "true or false", [](const Json& v, AdUnitSettings& u) { return v.is_boolean() && (u.failToOpen = v.get<bool>(), true); }},
        {"paidMicros", "an integer", [](const Json& v, AdUnitSettings& u) { return v.is_number_integer() && (u.paid.value = v.get<int64_t>(), true); }},
        {"currency", "a string", [](const Json& v, AdUnitSettings& u) { return v.is_string() && (u.paid.currencyCode = v.get<std::string>(), true); }},
        {"rewardType", "a string", [](const Json& v, AdUnitSettings& u) { return v.is_string() && (u.reward.type = v.get<std::string>(), true); }},
        {"rewardAmount", "a number", [](const Json& v, AdUnitSettings& u) { return v.is_number() && std::isfinite(v.get<double>()) && (u.reward.amount = v.get<double>(), true); }},
        {"rewardSeconds", "seconds", [](const Json& v, AdUnitSettings& u) { return isTime(v) && (u.rewardSeconds = v.get<double>(), true); }},
        {"pageSeconds", "seconds", [](const Json& v, AdUnitSettings& u) { return isTime(v) && (u.pageSeconds = v.get<double>(), true); }},
    }};
    return table;
}

// Names match exactly, case included. The pointer goes into the static table, so it stays valid.
const Field* fieldNamed(std::string_view name) {
    for (const Field& field : fields())
        if (field.name == name) return &field;
    return nullptr;
}

// The settings of spec over base; every field that does not fit is logged and left as in base.
AdUnitSettings readUnit(const Json& spec, AdUnitSettings base, std::string_view source, std::string_view where) {
    if (!spec.is_object()) {
        engine::Log::error("ad network settings {}: {} is not an object; it keeps the defaults", source, where);
        return base;
    }
    // With latencySeconds 0.5 in base, {"latencySeconds": -1, "fill": false} logs the latency and
    // keeps 0.5, yet still takes the fill.
    for (const auto& [name, value] : spec.items()) {
        const Field* field = fieldNamed(name);
        if (!field) {
            engine::Log::error("ad network settings {}: {} has no field '{}'; it is ignored", source, where, name);
        } else if (AdUnitSettings read = base; field->read(value, read)) {
            base = read;
        } else {
            // For a unit, the default it keeps is the one in base, which already includes the
            // file's own defaults.
            engine::Log::error("ad network settings {}: {}.{} takes {}, not {}; it keeps its default", source, where, name,
                               field->takes, value.dump());
        }
    }
    return base;
}

} // namespace

AdNetworkConfig AdNetworkConfig::fromFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        engine::Log::info("ad network settings {} not found; every unit uses the built-in defaults", file.string());
        return {};
    }
    // With exceptions off, malformed text parses to a discarded value. That is not an object, so
    // fromJson logs it and returns the built-in defaults.
    return fromJson(Json::parse(in, nullptr, false), file.string());
}

AdNetworkConfig AdNetworkConfig::fromJson(const Json& settings, std::string_view source) {
    AdNetworkConfig config;
    if (!settings.is_object()) {
        engine::Log::error("ad network settings {}: not a JSON object; every unit uses the built-in defaults", source);
        return config;
    }
    // Must come before the units, since each of them starts as a copy of defaults_.
    if (const auto defaults = settings.find("defaults"); defaults != settings.end())
        config.defaults_ = readUnit(*defaults, config.defaults_, source, "defaults");
    const auto units = settings.find("units");
    if (units == settings.end()) return config;
    if (!units->is_object()) {
        engine::Log::error("ad network settings {}: units is not an object of unit ids; they use the defaults", source);
        return config;
    }
    // With defaults of latencySeconds 2 and a unit that sets only fill to false, the unit gets
    // latency 2 and no fill.
    for (const auto& [unitId, spec] : units->items())
        config.units_[unitId] = readUnit(spec, config.defaults_, source, "units." + unitId);
    return config;
}

const AdUnitSettings& AdNetworkConfig::unit(const std::string& unitId) const {
    const auto found = units_.find(unitId);
    return found == units_.end() ? defaults_ : found->second;
}

void AdNetworkConfig::fill(const std::string& unitId, bool fills) {
    // An existing entry keeps its other settings; a new one starts as a copy of the defaults, so
    // only fill changes.
    const auto [entry, added] = units_.try_emplace(unitId, defaults_);
    entry->second.fill = fills;
}

} // namespace packages::ads
