#pragma once

#include "engine/net/WebForm.h"
#include "engine/routine/Routine.h"

#include <memory>
#include <string>

namespace engine {

// What a finished request brought back.
struct WebResult {
    // The HTTP status, 0 when no answer came.
    long responseCode = 0;
    // Empty on success; a network failure, a time-out, a refused answer or an HTTP status of
    // 400 and above ("HTTP/1.1 500 Internal Server Error").
    std::string error;
    std::string text;
    // Wall-clock milliseconds from the start of the exchange to its end.
    double durationMs = 0.0;
};

// One GET or form POST through the engine's WebRequests system. It runs off the main thread;
// its result is filled in on the main thread at a frame boundary (frame step 2), so game code
// reads it without locks. A routine waits for it with
//   WebRequest request = WebRequest::get(url);
//   co_await request.send();
//   if (request.error().empty()) use(request.text());
// The handle is shared: a copy sees the same request. A routine ended with its component just
// lets go of its handle; the late answer lands in the request's own state, never in the routine.
class WebRequest {
public:
    enum class Method { Get, Post };

    // The request as the main thread sees it; the worker only carries it back.
    struct State {
        Method method = Method::Get;
        std::string url;
        WebForm form;
        float timeoutSeconds = 0.0f;
        bool sent = false;
        bool done = false;
        WebResult result;
    };

    static WebRequest get(std::string url);
    static WebRequest post(std::string url, WebForm form);

    // Seconds the whole exchange may take; 0 (the default) takes the engine's setting. Set it
    // before send().
    void setTimeout(float seconds) { state_->timeoutSeconds = seconds; }

    // Starts the request and returns at once; co_await what it returns to wait until it is done.
    // Without the engine's WebRequests, or while the internet is not reachable, it fails at the
    // next frame without opening a socket. A second send starts nothing new.
    WaitUntil send();

    bool isDone() const { return state_->done; }
    long responseCode() const { return state_->result.responseCode; }
    const std::string& error() const { return state_->result.error; }
    const std::string& text() const { return state_->result.text; }
    Method method() const { return state_->method; }
    const std::string& url() const { return state_->url; }
    const WebForm& form() const { return state_->form; }

private:
    explicit WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

} // namespace engine
