#pragma once

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, WindowsPlayer, OSXPlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Facts about the running application and the few things it can ask of its platform.
class Application {
public:
    struct Settings {
        std::string identifier = "com.hitch.cargo";
        // Desktop runs open URLs in the browser; headless runs only record them.
        bool openUrlsInBrowser = false;
        // The program that opens a URL, given it as its one argument (found on PATH).
        std::string urlOpener = "xdg-open";
    };

    Application() = default;
    explicit Application(Settings settings) : settings_(std::move(settings)) {}

    RuntimePlatform platform() const { return RuntimePlatform::LinuxPlayer; }
    const std::string& identifier() const { return settings_.identifier; }

    // Asks the app to end after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens url in the desktop's browser (without a shell), or only records it headless.
    // Only http://, https:// and market:// addresses reach the opener; others are logged and
    // refused. Returns at once: the opener runs on its own and is reaped when it ends.
    void openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    NetworkReachability internetReachability() const;
    // Forces the reachability to "not reachable" (tests, scenarios), or back to normal.
    void forceOffline(bool offline) { forcedOffline_ = offline; }

private:
    Settings settings_;
    bool quitRequested_ = false;
    bool forcedOffline_ = false;
    std::vector<std::string> openedUrls_;
};

} // namespace engine
