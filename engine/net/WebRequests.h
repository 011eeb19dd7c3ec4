#pragma once

#include "engine/loop/System.h"
#include "engine/net/ServiceAddresses.h"
#include "engine/net/WebRequest.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class CurlWorker;
class MainThreadQueue;

// The engine's web requests (docs/net.md): it runs every WebRequest on one worker thread of its
// own (libcurl), started with the first request, and hands each result to the main thread's
// queue, which frame step 2 drains. It also keeps the service addresses the game reads.
class WebRequests : public System {
public:
    struct Settings {
        // Seconds a request may take as a whole, unless it sets its own.
        float timeoutSeconds = 10.0f;
        // A longer answer ends the request with an error.
        std::size_t maxAnswerBytes = std::size_t{1} << 20;
        // The service addresses; empty: config/services.json in the content folder.
        std::filesystem::path servicesFile;
    };

    // The error of a request made while the internet is not reachable.
    static constexpr std::string_view kUnreachable = "Cannot resolve destination host: the network is not reachable";
    // The error of a request made in an engine without this system.
    static constexpr std::string_view kNoSystem = "the engine has no web requests";

    WebRequests();
    explicit WebRequests(Settings settings);
    ~WebRequests() override;

    // The running engine's system, or null.
    static WebRequests* find();

    std::string_view systemName() const override { return "network"; }
    void start() override;
    void shutdown() override;

    // Starts a request (WebRequest::send calls it); it fails at the next frame, opening no
    // socket, when the internet is not reachable or the engine has no WebRequests.
    static void send(const std::shared_ptr<WebRequest::State>& request);

    ServiceAddresses& services() { return services_; }
    const Settings& settings() const { return settings_; }

private:
    void submit(const std::shared_ptr<WebRequest::State>& request);
    // Hands the result to the main thread's queue (from any thread), where the request is
    // marked done and traced.
    static void deliver(MainThreadQueue& queue, std::shared_ptr<WebRequest::State> request, WebResult result);
    static void complete(WebRequest::State& request, WebResult result);

    Settings settings_;
    ServiceAddresses services_;
    std::unique_ptr<CurlWorker> worker_;
};

} // namespace engine
