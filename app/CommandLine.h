#pragma once

#include "engine/platform/Window.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the hitch command line asks for (see CommandLine::usage()).
struct Options {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    // The window's context is OpenGL ES 3.0, as a phone's, instead of desktop OpenGL 3.3.
    bool gles = false;
    // How edges are smoothed (Window::Settings::antiAliasing; --aa, --no-aa).
    engine::Window::AntiAliasing antiAliasing = engine::Window::AntiAliasing::Auto;
    // Write a PNG of the last frame here, then exit (needs a window; an offscreen one will do).
    std::optional<std::filesystem::path> capture;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    // Unscaled seconds to run; when absent, 10 without a scenario and no limit with one.
    std::optional<float> seconds;
    std::string scene = "Splash";
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> trace;
    float frameTime = 1.0f / 60.0f;
    uint32_t seed = 1;
    bool freshData = false;
    // Play the demo run (DemoRun) instead of a scenario file.
    bool demo = false;
    // Print each scene's frames per second at the end of the run (FrameRateReport).
    bool fps = false;
    // Start with the internet not reachable: web requests fail at once, opening no socket.
    bool offline = false;
    // The service addresses to use instead of the content's config/services.json.
    std::optional<std::filesystem::path> services;
    // The arguments as given, for the trace.
    std::vector<std::string> arguments;
};

// Options, or what is wrong with the command line.
struct ParsedCommandLine {
    Options options;
    std::string error;
};

// Reads hitch's command line: "--name value" or "--name=value".
class CommandLine {
public:
    // Longest frame the engine runs as given (seconds); longer ones it would shorten.
    static constexpr float kMaximumFrameTime = 1.0f / 3.0f;

    // Reads argv[1..argc); the data directory defaults from XDG_DATA_HOME or HOME.
    static ParsedCommandLine parse(int argc, const char* const* argv);
    // The --help text.
    static std::string usage();
    // $XDG_DATA_HOME/hitch when that is an absolute path, else $HOME/.local/share/hitch; empty
    // when neither is set.
    static std::filesystem::path defaultDataDir();
};

} // namespace app
