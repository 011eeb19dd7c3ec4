/*
 * Creates requests as shared state and hands that state to WebRequests at most once.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"

namespace engine {

WebRequest WebRequest::get(std::string url) {
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    return WebRequest(std::move(state));
}

WebRequest WebRequest::post(std::string url, WebForm form) {
    auto state = std::make_shared<State>();
    state->method = Method::Post;
    state->url = std::move(url);
    state->form = std::move(form);
    return WebRequest(std::move(state));
}

WaitUntil WebRequest::send() {
    if (state_->sent) {
        Log::warning("the web request to {} was sent already; it is not sent again", state_->url);
    } else {
        state_->sent = true;
        WebRequests::send(state_);
    }
    // The condition holds its own reference to the state, so it stays valid after the handle is
    // gone. A repeated send() waits for the same answer.
    return waitUntil([state = state_] { return state->done; });
}

} // namespace engine
