#pragma once

#include "engine/net/WebRequest.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// One exchange as the worker runs it: everything it needs, copied on the main thread.
struct WebJob {
    std::shared_ptr<WebRequest::State> request; // carried back untouched, never read here
    WebRequest::Method method = WebRequest::Method::Get;
    std::string url;
    std::string body;
    long timeoutMs = 10000;
    std::size_t maxAnswerBytes = 1 << 20;
};

// One thread that runs every exchange at once on a libcurl multi handle, so a slow server holds
// up nobody else. Each finished exchange goes to deliver on the worker thread; deliver hands it
// on to the main thread. Ending it wakes the thread at once and drops what is in flight: a
// stalled server never holds up the shutdown.
class CurlWorker {
public:
    using Deliver = std::function<void(std::shared_ptr<WebRequest::State>, WebResult)>;

    explicit CurlWorker(Deliver deliver);
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Any thread.
    void submit(WebJob job);

private:
    struct Transfer;

    void run();
    void startSubmitted();
    void finishDone();

    Deliver deliver_;
    void* multi_ = nullptr; // CURLM, kept out of the header
    std::mutex mutex_;
    std::vector<WebJob> submitted_;
    std::atomic<bool> stopping_{false};
    // Worker thread only.
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::thread thread_;
};

} // namespace engine
