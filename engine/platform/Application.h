#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The platform the game runs on, as the engine reports it (scene data names them).
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, WindowsEditor, OSXPlayer };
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
        // The platform reported; a desktop build is LinuxPlayer (tests pretend to be a phone).
        RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
        // Starts with the internet not reachable, as forceOffline(true) does (hitch --offline).
        bool offline = false;
    };

    Application() = default;
    explicit Application(Settings settings) : settings_(std::move(settings)), forcedOffline_(settings_.offline) {}

    RuntimePlatform platform() const { return settings_.platform; }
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

template <>
struct EnumTraits<RuntimePlatform> {
    static constexpr std::string_view typeName = "RuntimePlatform";
    static constexpr std::array<std::pair<std::string_view, RuntimePlatform>, 6> values{
        {{"LinuxPlayer", RuntimePlatform::LinuxPlayer},
         {"Android", RuntimePlatform::Android},
         {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
         {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
         {"WindowsEditor", RuntimePlatform::WindowsEditor},
         {"OSXPlayer", RuntimePlatform::OSXPlayer}}};
};

} // namespace engine
