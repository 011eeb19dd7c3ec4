/*
 * Turns a JSON object of ad unit ids into an AdIds, reporting bad content as text rather than by
 * throwing. load reads and parses the file, then hands the data to fromJson, which finds the
 * member for each key in one table of names and member pointers. The string why runs through all
 * the steps, and while it is empty nothing has failed.
 */
#include "game/ads/AdIds.h"

#include "engine/core/FolderResolver.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

namespace game {

namespace {

using Field = std::string AdIds::*;

// Pairs each JSON key with the member it fills. A new id needs a member, a line here and a higher
// count: too small a count does not compile, and too large a one leaves an entry with an empty
// name and a null member pointer.
constexpr std::array<std::pair<std::string_view, Field>, 20> kFields{{
    {"appId", &AdIds::appId},
    {"appOpenIdLf", &AdIds::appOpenIdLf},
    {"appOpenIdMf", &AdIds::appOpenIdMf},
    {"appOpenIdHf", &AdIds::appOpenIdHf},
    {"bannerId", &AdIds::bannerId},
    {"bannerMfId", &AdIds::bannerMfId},
    {"bannerHfId", &AdIds::bannerHfId},
    {"rectBannerLfId", &AdIds::rectBannerLfId},
    {"rectBannerMfId", &AdIds::rectBannerMfId},
    {"rectBannerHfId", &AdIds::rectBannerHfId},
    {"interstitialIdLf", &AdIds::interstitialIdLf},
    {"interstitialIdMf", &AdIds::interstitialIdMf},
    {"interstitialIdHf", &AdIds::interstitialIdHf},
    {"interstitialCustomId", &AdIds::interstitialCustomId},
    {"rewardedLfId", &AdIds::rewardedLfId},
    {"rewardedMfId", &AdIds::rewardedMfId},
    {"rewardedHfId", &AdIds::rewardedHfId},
    {"interstitialRewardLfId", &AdIds::interstitialRewardLfId},
    {"interstitialRewardMfId", &AdIds::interstitialRewardMfId},
    {"interstitialRewardHfId", &AdIds::interstitialRewardHfId},
}};

Field fieldNamed(std::string_view name) {
    for (const auto& [fieldName, field] : kFields)
        if (fieldName == name) return field;
    return nullptr;
}

// The parsed file, or why it cannot be had.
nlohmann::json readFile(const std::filesystem::path& contentDir, std::string_view path, std::string& why) {
    const std::filesystem::path file = engine::FolderResolver(contentDir).resolve(path, ".json", why);
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no such file";
        return {};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The false turns parse exceptions off: bad text, an empty file included, gives a discarded
    // value instead.
    nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) why = "malformed JSON";
    return data;
}

} // namespace

AdIds AdIds::fromJson(const nlohmann::json& data, std::string& why) {
    if (!data.is_object()) {
        why = "not a JSON object";
        return {};
    }
    // Filled locally, so an error part way drops the ids already read: one number among the
    // strings leaves all of them empty.
    AdIds ids;
    for (const auto& [name, value] : data.items()) {
        const Field field = fieldNamed(name);
        if (!field) {
            why = fmt::format("'{}' is no ad unit field", name);
            return {};
        }
        if (!value.is_string()) {
            why = fmt::format("{}: expected a string, got {}", name, value.dump());
            return {};
        }
        ids.*field = value.get<std::string>();
    }
    return ids;
}

AdIds AdIds::load(const std::filesystem::path& contentDir, std::string_view path) {
    std::string why;
    const nlohmann::json data = readFile(contentDir, path, why);
    // After a read error fromJson is not called, so it cannot replace the first reason with its
    // own.
    AdIds ids = why.empty() ? fromJson(data, why) : AdIds{};
    if (!why.empty()) engine::Log::error("ad unit ids '{}': {}; every ad unit id is empty, so no ad loads", path, why);
    return ids;
}

} // namespace game
