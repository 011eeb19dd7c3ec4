/*
 * Takes a request from game code to the worker and brings its result back. send() either fails the
 * request or lets submit() copy it into a WebJob for the CurlWorker. Both ways end in deliver(),
 * which posts complete() to the main thread's queue, so a request is never done within send()
 * itself and its state needs no lock.
 */
#include "engine/net/WebRequests.h"

#include "engine/core/FolderResolver.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/loop/MainThreadQueue.h"
#include "engine/net/CurlWorker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const char* methodName(WebRequest::Method method) { return method == WebRequest::Method::Post ? "POST" : "GET"; }

// Only the names of a form's fields reach the trace: its values may be the player's.
nlohmann::json fieldNames(const WebForm& form) {
    nlohmann::json names = nlohmann::json::array();
    for (const auto& field : form.fields()) names.push_back(field.first);
    return names;
}

// Within a millisecond and a day, so any setting makes a sound curl time-out.
long milliseconds(float seconds) { return std::lround(std::clamp(static_cast<double>(seconds), 0.001, 86400.0) * 1000.0); }

} // namespace

WebRequests::WebRequests() : WebRequests(Settings{}) {}

WebRequests::WebRequests(Settings settings) : settings_(std::move(settings)) {}

WebRequests::~WebRequests() = default;

// Null both when no engine runs and when the running one has no such system.
WebRequests* WebRequests::find() { return Engine::running() ? Engine::current().get<WebRequests>() : nullptr; }

// A file named in the settings wins over the one in the content folder. Trouble with either is
// only logged: the system still starts, and requests with a full address do not need the list.
void WebRequests::start() {
    std::filesystem::path file = settings_.servicesFile;
    if (file.empty()) {
        std::string why;
        file = FolderResolver(Engine::current().config().contentDir).resolve("config/services", ".json", why);
        if (file.empty()) {
            Log::error("service addresses: {}; what needs them is skipped", why);
            return;
        }
    }
    if (const std::string error = services_.load(file); !error.empty())
        Log::error("service addresses {}: {}; what needs them is skipped", file.string(), error);
}

// Destroying the worker joins its thread, so no result is posted after this; requests in flight
// stay not done.
void WebRequests::shutdown() { worker_.reset(); }

void WebRequests::send(const std::shared_ptr<WebRequest::State>& request) {
    Engine& engine = Engine::current();
    WebRequests* system = engine.get<WebRequests>();
    if (!system) {
        // Failures take the same way through the queue as real answers, so a waiting routine meets
        // one order of events in every case.
        deliver(engine.mainThread(), request, WebResult{0, std::string(kNoSystem), {}, 0.0});
        return;
    }
    if (engine.application().internetReachability() == NetworkReachability::NotReachable) {
        deliver(engine.mainThread(), request, WebResult{0, std::string(kUnreachable), {}, 0.0});
        return;
    }
    system->submit(request);
}

void WebRequests::submit(const std::shared_ptr<WebRequest::State>& request) {
    if (!worker_) {
        // Looked up here, on the calling thread, because the callback runs on the worker's. It
        // holds the queue by reference, so the queue must outlive the worker.
        MainThreadQueue& queue = Engine::current().mainThread();
        worker_ = std::make_unique<CurlWorker>([&queue](std::shared_ptr<WebRequest::State> done, WebResult result) {
            deliver(queue, std::move(done), std::move(result));
        });
    }
    // The worker gets copies of what it needs, as the state belongs to the main thread.
    WebJob job;
    job.request = request;
    job.method = request->method;
    job.url = request->url;
    if (request->method == WebRequest::Method::Post) job.body = request->form.encoded();
    // Zero or a negative time-out takes the setting: 2.5 gives 2500 ms, 0 with the default setting
    // 10000 ms.
    job.timeoutMs = milliseconds(request->timeoutSeconds > 0.0f ? request->timeoutSeconds : settings_.timeoutSeconds);
    job.maxAnswerBytes = settings_.maxAnswerBytes;
    worker_->submit(std::move(job));
}

void WebRequests::deliver(MainThreadQueue& queue, std::shared_ptr<WebRequest::State> request, WebResult result) {
    queue.post([request = std::move(request), result = std::move(result)]() mutable {
        complete(*request, std::move(result));
    });
}

// done is set before the result is in place, but both happen within one piece of main-thread work,
// so a routine cannot see one without the other. A request that failed before reaching the worker
// is traced too, with status 0 and duration 0.
void WebRequests::complete(WebRequest::State& request, WebResult result) {
    request.done = true;
    request.result = std::move(result);
    nlohmann::json fields = {{"method", methodName(request.method)},
                             {"url", request.url},
                             {"status", request.result.responseCode},
                             {"error", request.result.error},
                             {"durationMs", request.result.durationMs}};
    if (request.method == WebRequest::Method::Post) fields["fields"] = fieldNames(request.form);
    Engine::current().trace().record("web_request", std::move(fields));
}

} // namespace engine
