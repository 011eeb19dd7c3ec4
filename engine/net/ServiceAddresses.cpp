/*
 * Loads named web addresses from a JSON file into a map and looks them up, reporting problems as
 * text instead of throwing.
 */
#include "engine/net/ServiceAddresses.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {
namespace {

bool isWebAddress(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

} // namespace

std::string ServiceAddresses::load(const std::filesystem::path& file) {
    // Cleared before anything can fail, so a failed load leaves no addresses, not even those given
    // through set().
    urls_.clear();
    std::ifstream in(file);
    if (!in) return "is missing or cannot be read";
    // With exceptions turned off, bad JSON comes back as a discarded value.
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) return "is not valid JSON";
    if (!data.is_object()) return "must be an object of service names to addresses";
    std::string refused;
    for (const auto& [name, value] : data.items()) {
        if (value.is_string() && isWebAddress(value.get<std::string>())) {
            urls_[name] = value.get<std::string>();
            continue;
        }
        refused += fmt::format("{}'{}' is not an http:// or https:// address", refused.empty() ? "" : "; ", name);
    }
    return refused;
}

std::string ServiceAddresses::url(std::string_view name) const {
    // The map's transparent std::less<> finds a string_view without building a string.
    const auto found = urls_.find(name);
    return found == urls_.end() ? std::string() : found->second;
}

} // namespace engine
