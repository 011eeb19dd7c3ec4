/*
 * Turns argv into Options through a table that pairs each option's name with a function that
 * stores its value. The parser walks the arguments once, finds the name in front of any '=', takes
 * the value from behind it or from the next argument, and hands it to that function, which answers
 * with an error text or an empty string. The first error ends the parse, and so does --help.
 * Checks across several options, and the default data directory, wait until the loop is over,
 * because options may come in any order.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace app {
namespace {

// Sets the option from its value; returns what is wrong, or empty.
using Setter = std::string (*)(Options& options, std::string_view value);

// One row of the option table. When takesValue is false the parser refuses a value, so the setter
// gets an empty view it can ignore.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    Setter set;
};

// Reads text as one number with nothing left over: from_chars stops at the first character it
// cannot use, so "5s" yields 5 with ptr short of end and is refused. Leading spaces and a plus
// sign are refused too. When no number is found or it is out of range, out keeps its value; with
// trailing characters it has already been written.
template <class N>
bool parseWhole(std::string_view text, N& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && ptr == end && !text.empty();
}

// As a maximum this switches the upper bound off; readSeconds also compares against it to choose
// its error text.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Accepts values above zero up to and including maximum, and writes out only on success. The
// isfinite test is needed because from_chars also reads "inf" and "nan": infinity is not greater
// than kNoLimit, and nan makes both comparisons false. For --frame-time 0.5 the maximum is 1/3, so
// the text becomes "takes seconds in (0, 0.333], not '0.5'".
std::string readSeconds(std::string_view text, float maximum, float& out) {
    float value = 0.0f;
    if (!parseWhole(text, value) || !std::isfinite(value) || value <= 0.0f || value > maximum)
        return maximum < kNoLimit ? fmt::format("takes seconds in (0, {:.3f}], not '{}'", maximum, text)
                                  : fmt::format("takes a number of seconds > 0, not '{}'", text);
    out = value;
    return {};
}

// Names match exactly, in lower case; anything else, an empty value included, leaves out as it
// was.
std::string readAntiAliasing(std::string_view text, engine::Window::AntiAliasing& out) {
    using Mode = engine::Window::AntiAliasing;
    constexpr std::array<std::pair<std::string_view, Mode>, 4> kModes{
        {{"auto", Mode::Auto}, {"msaa", Mode::Msaa}, {"post", Mode::PostProcess}, {"off", Mode::Off}}};
    for (const auto& [name, mode] : kModes)
        if (name == text) {
            out = mode;
            return {};
        }
    return fmt::format("takes auto, msaa, post or off, not '{}'", text);
}

// The setters store the value first and return this check after it, so "--scene=" has already
// emptied the scene when its error comes back.
std::string notEmpty(std::string_view text) { return text.empty() ? "takes a non-empty value" : ""; }

// Lambdas without captures convert to plain function pointers, which lets the table be constexpr.
// A new row needs the array size raised with it, and a line in usage(), which is not generated
// from here.
constexpr std::array<OptionSpec, 20> kOptions{{
    {"--help", false, [](Options& o, std::string_view) { o.help = true; return std::string(); }},
    {"--headless", false, [](Options& o, std::string_view) { o.headless = true; return std::string(); }},
    {"--fullscreen", false, [](Options& o, std::string_view) { o.fullscreen = true; return std::string(); }},
    {"--gles", false, [](Options& o, std::string_view) { o.gles = true; return std::string(); }},
    {"--aa", true, [](Options& o, std::string_view v) { return readAntiAliasing(v, o.antiAliasing); }},
    {"--no-aa", false,
     [](Options& o, std::string_view) {
         // Shares its field with --aa, so whichever of the two comes later on the command line
         // wins.
         o.antiAliasing = engine::Window::AntiAliasing::Off;
         return std::string();
     }},
    {"--capture", true, [](Options& o, std::string_view v) { o.capture = v; return notEmpty(v); }},
    {"--fresh-data", false, [](Options& o, std::string_view) { o.freshData = true; return std::string(); }},
    {"--demo", false, [](Options& o, std::string_view) { o.demo = true; return std::string(); }},
    {"--fps", false, [](Options& o, std::string_view) { o.fps = true; return std::string(); }},
    {"--offline", false, [](Options& o, std::string_view) { o.offline = true; return std::string(); }},
    {"--services", true, [](Options& o, std::string_view v) { o.services = v; return notEmpty(v); }},
    {"--data-dir", true, [](Options& o, std::string_view v) { o.dataDir = v; return notEmpty(v); }},
    {"--content", true, [](Options& o, std::string_view v) { o.contentDir = v; return notEmpty(v); }},
    {"--scene", true, [](Options& o, std::string_view v) { o.scene = v; return notEmpty(v); }},
    {"--script", true, [](Options& o, std::string_view v) { o.script = v; return notEmpty(v); }},
    {"--trace", true, [](Options& o, std::string_view v) { o.trace = v; return notEmpty(v); }},
    {"--seconds", true,
     [](Options& o, std::string_view v) {
         // Read into a local first: Options::seconds has to stay absent on an error, as absent has
         // a meaning of its own.
         float seconds = 0.0f;
         auto error = readSeconds(v, kNoLimit, seconds);
         if (error.empty()) o.seconds = seconds;
         return error;
     }},
    {"--frame-time", true,
     [](Options& o, std::string_view v) { return readSeconds(v, CommandLine::kMaximumFrameTime, o.frameTime); }},
    {"--seed", true,
     [](Options& o, std::string_view v) {
         // The seed is unsigned and 32 bits wide, so from_chars itself refuses a minus sign and
         // anything above 4294967295.
         return parseWhole(v, o.seed) ? std::string()
                                      : fmt::format("takes a whole number from 0 to 4294967295, not '{}'", v);
     }},
}};

// Needs the full name, with no abbreviations; null means unknown. The pointer leads into the
// static table and stays valid.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name) return &spec;
    return nullptr;
}

// Turns an unset variable into an empty path, since a path must not be built from a null pointer.
// Callers cannot tell unset from empty.
std::filesystem::path environmentPath(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

// Options are filled in as the arguments are read, so after an error they hold whatever came
// before it: look at error first.
ParsedCommandLine CommandLine::parse(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    options.contentDir = HITCH_CONTENT_DIR;
    // Copied in a loop of its own, so the list is complete even when parsing stops early.
    for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);

    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Without '=' this is npos, and substr then returns the whole argument. Only the first '='
        // splits: "--capture=a=b.png" has the value "a=b.png".
        const auto equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // Arguments without the two dashes skip the lookup and end in the same error as a misspelt
        // name.
        const OptionSpec* spec = argument.starts_with("--") ? findOption(name) : nullptr;
        if (!spec) {
            parsed.error = fmt::format("unknown option '{}'", argument);
            return parsed;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            // Even an empty value counts here: "--demo=" is refused.
            if (!spec->takesValue) {
                parsed.error = fmt::format("{} takes no value", name);
                return parsed;
            }
            value = argument.substr(equals + 1);
        } else if (spec->takesValue) {
            if (i + 1 >= argc) {
                parsed.error = fmt::format("{} needs a value", name);
                return parsed;
            }
            // Takes the next argument whatever it looks like, and moves i past it so that the loop
            // does not read the value as an option.
            value = argv[++i];
        }
        if (auto error = spec->set(options, value); !error.empty()) {
            parsed.error = fmt::format("{} {}", name, error);
            return parsed;
        }
        // Leaves before later arguments and the checks below, so the help is available without a
        // data directory. An error in an earlier argument still comes first.
        if (options.help) return parsed;
    }
    if (options.capture && options.headless) {
        parsed.error = "--capture draws the frame in a window: leave out --headless";
        return parsed;
    }
    // The scene is compared with its default, so spelling out "--scene Splash" is accepted beside
    // --demo.
    if (options.demo && (options.script || options.scene != "Splash")) {
        parsed.error = "--demo plays its own run from the splash: leave out --script and --scene";
        return parsed;
    }
    // An empty --data-dir was refused by its setter, so empty here means the option was not given.
    if (options.dataDir.empty()) options.dataDir = defaultDataDir();
    if (options.dataDir.empty()) parsed.error = "no data directory: give --data-dir, or set XDG_DATA_HOME or HOME";
    return parsed;
}

// An unset or empty XDG_DATA_HOME is not absolute either, so it falls through to HOME like a
// relative one. The empty result at the end is what parse() turns into its error.
std::filesystem::path CommandLine::defaultDataDir() {
    // Relative values of XDG_DATA_HOME are to be ignored, as the XDG base directory rules say.
    if (const auto xdg = environmentPath("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "hitch";
    if (const auto home = environmentPath("HOME"); !home.empty()) return home / ".local" / "share" / "hitch";
    return {};
}

// A raw string, printed exactly as typed. It repeats values kept elsewhere, such as the 1/60 s
// frame time, the seed of 1 and the 1/3 s maximum, so a change there has to be made here as well.
std::string CommandLine::usage() {
    return R"(Usage: hitch [options]

  --headless         run without window or audio, with a fixed frame time, as fast as possible
                     (without it the game opens a window, or says why not and runs headless)
  --fullscreen       fill the screen instead of a 1280x720 window
  --gles             draw through an OpenGL ES 3.0 context, as on a phone
  --aa MODE          anti-aliasing: auto (default: 4x multisampling on a graphics card, none
                     on a software rasteriser such as llvmpipe), msaa (4x multisampling),
                     post (a smoothing pass after drawing) or off
  --no-aa            the same as --aa off
  --capture FILE     run in a window (an offscreen one where there is no display), write a PNG
                     of the last frame to FILE and exit; with --seconds, --scene, --script
  --data-dir DIR     player data (the store, progress.db); default $XDG_DATA_HOME/hitch,
                     else $HOME/.local/share/hitch
  --fresh-data       empty the store before starting (deletes progress.db and its -wal/-shm,
                     and the publisher's preferences, quillmore_preferences.json)
  --content DIR      the game's content (scenes, templates, config)
  --scene NAME       first scene to load (default Splash)
  --seconds S        unscaled seconds to run (default 10; with --script, until the scenario ends)
  --script FILE      run a scenario (docs/scenarios.md); exit 1 when it fails
  --demo             play level 1 by autopilot from the splash through the menu's garage
                     (taking the tractor) and Play: couple, deliver, finish, saying what
                     happens; exit 0 on a win
  --offline          start with the internet not reachable: web requests fail at the next
                     frame without opening a socket (a scenario's "network" step changes it)
  --services FILE    the web services' addresses (JSON, as content/config/services.json)
  --trace FILE       write the trace, one JSON object a line (docs/trace.md)
  --fps              at the end, print the frames per second of each scene the run went
                     through, over real time (each frame counts for the scene active at its end)
  --frame-time S     seconds per frame headless, at most 1/3 (default 1/60; a window runs
                     on real time, paced to the display)
  --seed N           seed of the random source (default 1)
  --help             show this text

Keys in the window:
  arrows or W A S D  steer, accelerate, reverse       Space    brake
  Q / E              tilt the phone left / right (stands in for the accelerometer)
  F2                 hide or show the on-screen driving buttons (shown over the world view)
  F12                screenshot into the data folder (screenshots/screen_<n>.png)
  F3                 frame-time readout (blue: drawing, green: the rest; line at 1/60 s)
  mouse              a finger on the screen (the on-screen driving buttons work with it)
  game controller    left stick steers, right trigger accelerates, left trigger reverses,
                     A (south button) brakes
  closing the window ends the run; losing focus or minimising pauses the game

Options take their value as the next argument or after '=' (--seconds=5).
Exit status: 0 done, 1 scenario failed (or the demo not won) or first scene did not load,
2 bad arguments.
)";
}

} // namespace app
