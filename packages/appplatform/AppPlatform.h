#pragma once

#include "engine/loop/System.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace packages::appplatform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// Our stand-in for an app-platform SDK, as an engine system. The dependency check runs on a
// worker thread and hands its status to a continuation on the main thread at the start of the
// next frame: the system waits for its workers there, so a headless run answers in the same
// frame every time. The status it finds is the "dependencyStatus" of content/config/appplatform.json
// (a status name; "Available" when the file or the key is missing, and when the name is unknown,
// which is logged), or whatever dependencyStatus(...) set since.
class AppPlatform : public engine::System {
public:
    using Continuation = std::function<void(DependencyStatus)>;

    ~AppPlatform() override;

    std::string_view systemName() const override { return "AppPlatform"; }
    void start() override;
    void shutdown() override;
    void pollEvents() override;

    // The system of the running engine, or null when none was added.
    static AppPlatform* find();

    void dependencyStatus(DependencyStatus status) { status_ = status; }
    DependencyStatus dependencyStatus() const { return status_; }

    // Checks (and, on a phone, would fix) the SDK's dependencies off the main thread, then runs
    // continuation on the main thread with the status.
    void checkAndFixDependencies(Continuation continuation);
    // Brings the SDK up, as getting its default app does; recorded once as "app_platform_started".
    void defaultApp();
    bool started() const { return started_; }

    static std::string_view statusName(DependencyStatus status);
    static std::optional<DependencyStatus> statusNamed(std::string_view name);

private:
    // One check: its worker finds the status; the main thread reads it once the worker is joined.
    struct Check {
        std::thread worker;
        DependencyStatus found = DependencyStatus::Available;
        Continuation continuation;
    };

    // Joins every worker; with answer, also hands each status to its continuation.
    void joinWorkers(bool answer);

    DependencyStatus status_ = DependencyStatus::Available;
    bool started_ = false;
    std::vector<std::unique_ptr<Check>> checks_; // started and joined on the main thread
};

} // namespace packages::appplatform
