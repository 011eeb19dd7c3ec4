#pragma once

// A real HTTP server on 127.0.0.1 on a free port, run on a thread of its own, for the tests and
// benchmarks of web requests. Handlers run on the server's threads: what they record is read
// through the server's lock.
#include "engine/testing/TestWorld.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hitch::testing {

class LoopbackServer {
public:
    // What one request brought, as the server decoded it.
    struct Seen {
        std::string method;
        std::string path;
        std::string body;
        std::string contentType;
        httplib::Params params;
    };

    LoopbackServer() {
        // One request per connection: a client's idle connection never holds the server's stop.
        server_.set_keep_alive_max_count(1);
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        release();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string base() const { return url(""); }

    // GET and POST to path are answered with this status and body from now on (a path never
    // named answers 404). A streamed body goes out in chunks, with no length up front.
    void answer(const std::string& path, int status, std::string body, bool streamed = false) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{status, std::move(body), streamed, false};
    }
    // Requests to path are accepted and answered by none until release() (or half a minute).
    void stall(const std::string& path) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{200, "late", false, true};
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
    }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::size_t requestCount() const { return seen().size(); }

private:
    struct Route {
        int status = 404;
        std::string body;
        bool streamed = false;
        bool stalls = false;
    };

    void serve(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        seen_.push_back({request.method, request.path, request.body, request.get_header_value("Content-Type"),
                         request.params});
        const auto found = routes_.find(request.path);
        const Route route = found == routes_.end() ? Route{} : found->second;
        if (route.stalls) released_.wait_for(lock, std::chrono::seconds(30), [this] { return isReleased_; });
        lock.unlock();
        response.status = route.status;
        if (!route.streamed) {
            response.set_content(route.body, "text/plain");
            return;
        }
        response.set_chunked_content_provider("text/plain", [body = route.body](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            sink.write(body.data() + offset, std::min<std::size_t>(64 * 1024, body.size() - offset));
            return true;
        });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, Route> routes_;
    std::vector<Seen> seen_;
};

// Steps frames, a millisecond of real time apart, until done() holds; false when it did not
// within wallSeconds. Answers arrive in real time, which headless frames outrun.
inline bool stepUntilAnswered(engine::TestWorld& world, const std::function<bool()>& done, double wallSeconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.step();
    }
    return true;
}

} // namespace hitch::testing
