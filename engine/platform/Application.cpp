#include "engine/platform/Application.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace engine {
namespace {

bool isWebUrl(const std::string& url) {
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
}

// An opener may run as long as the browser it starts: waiting for it here would freeze
// the frame, and not waiting at all would leave a zombie process per URL.
void reapWhenDone(pid_t child) {
    std::thread([child] {
        while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
        }
    }).detach();
}

// The opener gets the URL as a single argument, never through a shell.
void launchOpener(const std::string& opener, const std::string& url) {
    std::string program = opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::warning("could not start {} for {}", opener, url);
        return;
    }
    reapWhenDone(pid);
}

} // namespace

void Application::openURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (!isWebUrl(url)) {
        Log::warning("refused to open '{}': not a web address", url);
        return;
    }
    Log::info("open URL {}", url);
    if (settings_.openUrlsInBrowser) launchOpener(settings_.urlOpener, url);
}

NetworkReachability Application::internetReachability() const {
    return forcedOffline_ ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

} // namespace engine
