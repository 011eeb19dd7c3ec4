/*
 * Runs dependency checks on worker threads and hands their answers back on the main thread. start
 * reads the configured status, and each check copies the current one into its own record.
 * pollEvents then joins the workers and posts the continuations, while shutdown and the destructor
 * join them without answering. The list of checks is touched on the main thread alone, and a
 * worker's result is read only after its join, so neither needs a lock.
 */
#include "packages/appplatform/AppPlatform.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/loop/MainThreadQueue.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <utility>

namespace packages::appplatform {

namespace {

// Both name lookups read this table. A status missing from it would be written as
// "UnavailableOther" and could not be set from the settings file.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

// The configured status; a broken file is logged and the check finds everything available.
DependencyStatus configuredStatus(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return DependencyStatus::Available;
    // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
    // test below like an array or a number would.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object()) {
        engine::Log::error("app platform settings {}: not a JSON object; dependencies count as Available", file.string());
        return DependencyStatus::Available;
    }
    const auto entry = settings.find("dependencyStatus");
    if (entry == settings.end()) return DependencyStatus::Available;
    // The type is tested first because get<std::string> throws on anything but a string. An entry
    // of 3 therefore becomes nullopt and is logged as "3".
    const std::optional<DependencyStatus> status =
        entry->is_string() ? AppPlatform::statusNamed(entry->get<std::string>()) : std::nullopt;
    if (!status) {
        engine::Log::error("app platform settings {}: dependencyStatus {} is no status; dependencies count as Available",
                           file.string(), entry->dump());
        return DependencyStatus::Available;
    }
    return *status;
}

} // namespace

// Destroying a std::thread that is still joinable ends the program, so workers left over without a
// shutdown are joined here.
AppPlatform::~AppPlatform() { joinWorkers(false); }

// Overwrites any status set before the start.
void AppPlatform::start() {
    status_ = configuredStatus(engine::Engine::current().config().contentDir / "config" / "appplatform.json");
}

void AppPlatform::shutdown() { joinWorkers(false); }

// The answers are posted here, on the main thread, in the order the checks began, so they take
// the same place among the frame's other answers however fast the workers ran.
void AppPlatform::pollEvents() { joinWorkers(true); }

AppPlatform* AppPlatform::find() { return engine::Engine::running() ? engine::Engine::current().get<AppPlatform>() : nullptr; }

void AppPlatform::checkAndFixDependencies(Continuation continuation) {
    auto check = std::make_unique<Check>();
    check->continuation = std::move(continuation);
    // The worker writes through a reference into the heap-allocated Check, whose address stays put
    // when checks_ grows. The status is copied now, so changing it later does not affect this
    // check.
    check->worker = std::thread([&found = check->found, status = status_] { found = status; });
    checks_.push_back(std::move(check));
}

void AppPlatform::defaultApp() {
    if (started_) return;
    started_ = true;
    engine::Engine::current().trace().record("app_platform_started");
}

std::string_view AppPlatform::statusName(DependencyStatus status) {
    for (const auto& [value, name] : kNames)
        if (value == status) return name;
    return "UnavailableOther";
}

// The match is exact, including case: "available" gives nullopt.
std::optional<DependencyStatus> AppPlatform::statusNamed(std::string_view name) {
    for (const auto& [value, entry] : kNames)
        if (entry == name) return value;
    return std::nullopt;
}

void AppPlatform::joinWorkers(bool answer) {
    // Taking the list out leaves checks_ empty, so the destructor finds nothing to join after a
    // shutdown.
    std::vector<std::unique_ptr<Check>> checks = std::move(checks_);
    checks_.clear();
    for (const auto& check : checks) {
        if (check->worker.joinable()) check->worker.join();
        // Without an answer the continuation is dropped unrun along with its Check.
        if (!answer) continue;
        engine::Engine::current().mainThread().post(
            [status = check->found, continuation = std::move(check->continuation)] {
                engine::Engine::current().trace().record("app_platform_check", {{"status", statusName(status)}});
                continuation(status);
            });
    }
}

} // namespace packages::appplatform
