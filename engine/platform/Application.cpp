#include "engine/platform/Application.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {
namespace {

bool isWebUrl(const std::string& url) {
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
}

// xdg-open gets the URL as a single argument, never through a shell.
void launchBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        Log::warning("could not start xdg-open for {}", url);
}

} // namespace

void Application::openURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (!isWebUrl(url)) {
        Log::warning("refused to open '{}': not a web address", url);
        return;
    }
    Log::info("open URL {}", url);
    if (settings_.openUrlsInBrowser) launchBrowser(url);
}

NetworkReachability Application::internetReachability() const {
    return forcedOffline_ ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

} // namespace engine
