// The real hitch executable: headless runs (exit statuses, the trace file, the store file, a
// second run reading what the first one stored) and windowed ones (no display, captures with
// the offscreen driver and under an Xvfb the test starts, fullscreen on a larger screen).
// Needs the hitch target built.
#include "../support/LoopbackServer.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kHitch = fs::path(HITCH_BIN_DIR) / "hitch";

struct RunResult {
    int exitCode = -1;
    std::string output; // stdout then stderr
};

// A run under an X server of the test's own, and what to say when it went wrong.
struct XvfbRun {
    RunResult result;
    std::string server; // the display, whether the server still ran and what it said
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The environment of this process without the variables that choose the data directory.
std::vector<std::string> environmentWithout(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool dropped = false;
        for (const auto& name : names) dropped = dropped || entry.starts_with(name + "=");
        if (!dropped) out.push_back(entry);
    }
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

class HeadlessAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kHitch)) << kHitch << " is missing: build the hitch target first";
        static int counter = 0;
        dir = fs::temp_directory_path() / ("hitch-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs hitch offline with arguments: the splash's reports never reach the internet.
    RunResult run(std::vector<std::string> arguments, std::optional<std::vector<std::string>> environment = {}) {
        arguments.insert(arguments.begin(), "--offline");
        return runOnline(std::move(arguments), std::move(environment));
    }
    // Runs hitch with arguments (no shell), stdout and stderr captured; killed after a minute.
    RunResult runOnline(std::vector<std::string> arguments, std::optional<std::vector<std::string>> environment = {}) {
        arguments.insert(arguments.begin(), kHitch.string());
        std::vector<std::string> env = environment ? *environment : environmentWithout({});
        auto argv = pointers(arguments);
        auto envp = pointers(env);
        const fs::path out = dir / "stdout.txt";
        const fs::path err = dir / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, kHitch.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        RunResult result;
        if (spawned != 0) {
            ADD_FAILURE() << "could not start " << kHitch;
            return result;
        }
        result.exitCode = waitForExit(pid);
        result.output = readFile(out) + readFile(err);
        return result;
    }

    static int waitForExit(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "hitch did not finish within a minute";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs hitch with arguments on an X server of its own whose screen is screen ("1280x720").
    XvfbRun runUnderXvfb(const std::vector<std::string>& arguments, const std::string& screen);

    fs::path writeScenario(const std::string& name, const std::string& text) {
        const fs::path file = dir / name;
        std::ofstream(file) << text;
        return file;
    }

    std::vector<Json> traceEvents(const fs::path& file) {
        std::vector<Json> events;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
        return events;
    }

    fs::path dir;
};

TEST_F(HeadlessAppTest, TimedRunGoesFromSplashToMenuAndLeavesTraceAndStore) {
    const fs::path data = dir / "data";
    const fs::path trace = dir / "trace.jsonl";
    const RunResult result =
        run({"--headless", "--seconds", "5", "--data-dir", data.string(), "--trace", trace.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const auto events = traceEvents(trace);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["kind"], "run_started");
    EXPECT_EQ(events.front()["arguments"],
              Json({"--offline", "--headless", "--seconds", "5", "--data-dir", data.string(), "--trace", trace.string()}));
    std::vector<std::string> loaded;
    float menuLoadedAt = -1.0f;
    for (const auto& e : events) {
        ASSERT_TRUE(e.contains("frame") && e.contains("time") && e.contains("kind")) << e.dump();
        if (e["kind"] != "scene_loaded") continue;
        loaded.push_back(e["scene"]);
        if (e["scene"] == "MainMenu") menuLoadedAt = e["time"];
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "MainMenu"}));
    EXPECT_GE(menuLoadedAt, 2.0f);
    const auto finished = std::find_if(events.begin(), events.end(), [](const Json& e) { return e["kind"] == "run_finished"; });
    ASSERT_NE(finished, events.end());
    EXPECT_EQ((*finished)["reason"], "time_up");
    EXPECT_EQ((*finished)["frames"], 300);

    const std::string header = readFile(data / "progress.db").substr(0, 16);
    EXPECT_EQ(header, std::string("SQLite format 3\0", 16));
}

// --fps: each frame of the run counts once, for the scene active at its end, the scenes in the
// order they came; without it the run says nothing of frame rates.
TEST_F(HeadlessAppTest, FrameRateReportCountsEveryFrameOnceForItsScene) {
    const fs::path trace = dir / "trace.jsonl";
    const RunResult result = run({"--headless", "--seconds", "4", "--fps", "--data-dir", (dir / "data").string(),
                                  "--trace", trace.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> scenes;
    int frames = 0;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        std::array<char, 64> scene{};
        double rate = 0.0;
        double seconds = 0.0;
        int count = 0;
        if (std::sscanf(line.c_str(), "hitch: %63[^:]: %lf frames per second (%d frames in %lf s)", scene.data(), &rate,
                        &count, &seconds) != 4)
            continue;
        scenes.emplace_back(scene.data());
        frames += count;
        EXPECT_GT(rate, 0.0) << line;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "MainMenu"})) << result.output;
    int runFrames = -1;
    for (const auto& e : traceEvents(trace))
        if (e["kind"] == "run_finished") runFrames = e["frames"];
    EXPECT_EQ(frames, runFrames) << result.output;

    const RunResult quiet = run({"--headless", "--seconds", "0.5", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(quiet.output.find("frames per second"), std::string::npos) << quiet.output;
}

TEST_F(HeadlessAppTest, SameRunGivesSameTrace) {
    const auto traceOfRun = [&](const std::string& name) {
        const fs::path trace = dir / name;
        const RunResult result = run({"--headless", "--seconds", "3", "--seed", "9", "--data-dir", (dir / "data").string(),
                                      "--fresh-data", "--trace", trace.string()});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        auto events = traceEvents(trace);
        // The first line names the trace file itself; everything after must match exactly.
        if (!events.empty()) events.erase(events.begin());
        return events;
    };
    const auto first = traceOfRun("first.jsonl");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(traceOfRun("second.jsonl"), first);
}

TEST_F(HeadlessAppTest, UnreadableStoreIsMovedAsideAndRunStartsFresh) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string garbage = "these are not the bytes of a database";
    std::ofstream(data / "progress.db") << garbage;
    const fs::path trace = dir / "trace.jsonl";
    const RunResult result = run({"--headless", "--seconds", "1", "--data-dir", data.string(), "--trace", trace.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::vector<fs::path> movedAside;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("progress.db.corrupt-")) movedAside.push_back(entry.path());
    ASSERT_EQ(movedAside.size(), 1u);
    EXPECT_EQ(readFile(movedAside[0]), garbage) << "the unreadable file is kept as it was";
    EXPECT_EQ(readFile(data / "progress.db").substr(0, 16), std::string("SQLite format 3\0", 16));
    bool told = false;
    for (const auto& e : traceEvents(trace))
        if (e["kind"] == "log" && e["level"] == "error" &&
            e["text"].get<std::string>().find(movedAside[0].filename().string()) != std::string::npos)
            told = true;
    EXPECT_TRUE(told) << "the log says where the file went";
}

TEST_F(HeadlessAppTest, SecondRunReadsWhatTheFirstStored) {
    const std::string data = (dir / "data").string();
    const auto script = [&](const std::string& name, const std::string& steps) {
        return writeScenario(name, R"({"steps": )" + steps + "}").string();
    };
    const auto first = script("first.json", R"([{"call": "DataController.AddCoins", "args": [7]},
                                               {"call": "DataController.AddGold", "args": [2]}])");
    const auto second = script("second.json", R"([{"expect": {"store": {"coins": 7, "gold": 2}}},
                                                {"call": "DataController.AddCoins", "args": [3]},
                                                {"expect": {"store": {"coins": 10}}}])");
    const auto fresh = script("fresh.json", R"([{"expect": {"store": {"coins": {"absent": true}}}}])");
    const auto runScript = [&](const std::string& file, bool freshData) {
        std::vector<std::string> args = {"--headless", "--scene", "MainMenu", "--data-dir", data, "--script", file};
        if (freshData) args.push_back("--fresh-data");
        return run(args);
    };

    const RunResult firstRun = runScript(first, true);
    ASSERT_EQ(firstRun.exitCode, 0) << firstRun.output;
    const RunResult secondRun = runScript(second, false);
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
    const RunResult freshRun = runScript(fresh, true);
    EXPECT_EQ(freshRun.exitCode, 0) << "--fresh-data starts from an empty store\n" << freshRun.output;
}

TEST_F(HeadlessAppTest, DataDirectoryDefaultsToXdgDataHomeThenHome) {
    struct Case {
        std::vector<std::string> variables;
        fs::path expectedDir;
    };
    const fs::path xdg = dir / "xdg";
    const fs::path home = dir / "home";
    const std::vector<Case> cases = {
        {{"XDG_DATA_HOME=" + xdg.string(), "HOME=" + home.string()}, xdg / "hitch"},
        {{"XDG_DATA_HOME=relative/dir", "HOME=" + home.string()}, home / ".local/share/hitch"},
        {{"HOME=" + home.string()}, home / ".local/share/hitch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables.front());
        fs::remove_all(xdg);
        fs::remove_all(home);
        auto env = environmentWithout({"XDG_DATA_HOME", "HOME"});
        env.insert(env.end(), c.variables.begin(), c.variables.end());
        const RunResult result = run({"--headless", "--seconds", "0.1"}, env);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(fs::exists(c.expectedDir / "progress.db")) << c.expectedDir;
    }
    const RunResult nowhere = run({"--headless", "--seconds", "0.1"}, environmentWithout({"XDG_DATA_HOME", "HOME"}));
    EXPECT_EQ(nowhere.exitCode, 2);
    EXPECT_NE(nowhere.output.find("no data directory"), std::string::npos) << nowhere.output;
}

// --services points the splash's lookup and install report at another server; --offline keeps
// every request from leaving the process.
TEST_F(HeadlessAppTest, TheServicesFileNamesWhereTheSplashsRequestsGoAndOfflineSendsNone) {
    hitch::testing::LoopbackServer server;
    server.answer("/line", 200, "success\nGermany\nDE\n");
    server.answer("/insert_count.aspx", 200, "");
    const fs::path services = dir / "services.json";
    std::ofstream(services) << Json({{"geolocation", server.url("/line")}, {"reporting", server.base()}}).dump();

    const fs::path offlineTrace = dir / "offline.jsonl";
    const RunResult offline = run({"--headless", "--seconds", "1", "--services", services.string(), "--data-dir",
                                   (dir / "offline").string(), "--trace", offlineTrace.string()});
    ASSERT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_EQ(server.requestCount(), 0u);
    std::size_t refused = 0;
    for (const auto& e : traceEvents(offlineTrace))
        if (e["kind"] == "web_request" && e["error"] == "Cannot resolve destination host: the network is not reachable")
            ++refused;
    EXPECT_EQ(refused, 2u) << "the lookup and the install report, refused without a socket";

    // Headless frames outrun real time: game time stands still, so the splash stays until the
    // answers have landed (its reports start in the frame after these steps begin).
    const fs::path scenario = writeScenario("lookup.json", R"({"steps": [
        {"setTimeScale": 0},
        {"waitFor": {"trace": {"kind": "web_request", "method": "POST", "error": ""}}, "timeout": 3600},
        {"waitFor": {"store": {"LCT": "Germany", "CCODE": "DE", "INSTALLx1": "true"}}, "timeout": 3600}]})");
    const RunResult online = runOnline({"--headless", "--script", scenario.string(), "--services", services.string(),
                                        "--data-dir", (dir / "online").string()});
    ASSERT_EQ(online.exitCode, 0) << online.output;
    std::vector<std::string> paths;
    for (const auto& seen : server.seen()) paths.push_back(seen.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/insert_count.aspx", "/line"}));
}

TEST_F(HeadlessAppTest, ExitStatusTellsHowTheRunEnded) {
    struct Case {
        std::vector<std::string> arguments;
        const char* scenario; // written to a file and passed with --script when set
        int exitCode;
        const char* output;
    };
    const std::string missing = (dir / "missing").string();
    const std::vector<Case> cases = {
        {{"--help"}, nullptr, 0, "--data-dir DIR"},
        {{"--headless", "--capture", "frame.png"}, nullptr, 2, "--capture draws the frame in a window: leave out --headless"},
        {{"--headless", "--nope"}, nullptr, 2, "unknown option '--nope'"},
        {{"--headless", "stray"}, nullptr, 2, "unknown option 'stray'"},
        {{"--headless", "--seconds"}, nullptr, 2, "--seconds needs a value"},
        {{"--headless", "--seconds", "0"}, nullptr, 2, "--seconds takes a number of seconds > 0"},
        {{"--headless", "--seconds=abc"}, nullptr, 2, "not 'abc'"},
        {{"--headless", "--frame-time", "1"}, nullptr, 2, "--frame-time takes seconds in (0, 0.333]"},
        {{"--headless", "--seed", "-1"}, nullptr, 2, "--seed takes a whole number"},
        {{"--headless", "--aa", "fxaa"}, nullptr, 2, "--aa takes auto, msaa, post or off, not 'fxaa'"},
        {{"--headless", "--aa", "Post"}, nullptr, 2, "not 'Post'"},
        {{"--headless=yes"}, nullptr, 2, "--headless takes no value"},
        {{"--headless", "--content", missing}, nullptr, 2, "the content directory"},
        {{"--headless", "--script", missing + ".json"}, nullptr, 2, "cannot read the scenario"},
        {{"--headless", "--scene", "NoSuchScene"}, nullptr, 1, "the first scene 'NoSuchScene' could not be loaded"},
        {{"--headless", "--demo", "--scene", "GamePlay"}, nullptr, 2, "--demo plays its own run from the splash"},
        {{"--headless", "--demo"}, R"({"steps": []})", 2, "--demo plays its own run from the splash"},
        {{"--headless", "--demo", "--content", dir.string()}, nullptr, 1, "holds no route for Career_01"},
        {{"--headless"}, R"({"steps": [{"wait": 0.1}, {"name": "too soon", "expect": {"scene": "MainMenu"}}]})", 1,
         "failed at step 1 \"too soon\""},
        {{"--headless"}, R"({"steps": [{"jump": 1}]})", 1, "unknown verb 'jump'"},
        {{"--headless"}, R"({"steps": [)", 1, "is not valid JSON"},
        {{"--headless", "--seconds", "1"}, R"({"steps": [{"wait": 20}]})", 1, "ran out before the scenario finished"},
        {{"--headless", "--frame-time", "0.1", "--seed", "7"}, R"({"steps": [{"waitFor": {"scene": "MainMenu"}}]})", 0,
         "passed"},
    };
    for (const Case& c : cases) {
        // Every run gets its own data directory, so none touches the player's real store.
        std::vector<std::string> args = c.arguments;
        if (c.scenario) args.insert(args.end(), {"--script", writeScenario("case.json", c.scenario).string()});
        args.insert(args.begin(), {"--data-dir", (dir / "data").string()});
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const RunResult result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    }
}

// The environment without any display, so SDL has nothing to find.
std::vector<std::string> withoutDisplay() { return environmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}); }

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The level's route needs the coupling pin: a player who drives the pickup still sees the demo
// browse the garage back to the tractor and win with it.
TEST_F(HeadlessAppTest, DemoTakesTheTractorFromTheGarageWhateverVehicleWasStored) {
    const std::string data = (dir / "data").string();
    const auto pickupOwner = writeScenario("pickup.json", R"({"store": {"InventoryItemUnlocked2": 1, "lastSelectedInventoryItem": 2},
                                                             "steps": [{"wait": 0.1}]})");
    const RunResult stored =
        run({"--headless", "--scene", "MainMenu", "--data-dir", data, "--fresh-data", "--script", pickupOwner.string()});
    ASSERT_EQ(stored.exitCode, 0) << stored.output;

    const RunResult demo = run({"--headless", "--demo", "--data-dir", data});
    EXPECT_EQ(demo.exitCode, 0) << demo.output;
    EXPECT_EQ(countOf(demo.output, "browse back towards the tractor"), 2u) << demo.output;
    EXPECT_NE(demo.output.find("take the tractor"), std::string::npos) << demo.output;
    EXPECT_NE(demo.output.find("demo: won\n"), std::string::npos) << demo.output;
}

TEST_F(HeadlessAppTest, WithoutADisplayTheGameSaysSoInOneLineAndRunsHeadless) {
    const RunResult result = run({"--seconds", "0.1", "--data-dir", (dir / "data").string()}, withoutDisplay());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(countOf(result.output, "\n"), 1u) << result.output;
    EXPECT_NE(result.output.find("hitch: no display (DISPLAY and WAYLAND_DISPLAY are not set); running headless"),
              std::string::npos)
        << result.output;
}

TEST_F(HeadlessAppTest, HeadlessTraceIsTheSameWhereAWindowCouldOpen) {
    const fs::path trace = dir / "trace.jsonl";
    const std::vector<std::string> args = {"--headless", "--seconds", "2", "--data-dir", (dir / "data").string(),
                                           "--fresh-data", "--trace", trace.string()};
    ASSERT_EQ(run(args, withoutDisplay()).exitCode, 0);
    const std::string noDisplay = readFile(trace);
    std::vector<std::string> offscreen = withoutDisplay();
    offscreen.push_back("SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run(args, offscreen).exitCode, 0);
    EXPECT_EQ(readFile(trace), noDisplay);
    EXPECT_EQ(noDisplay.find("renderer"), std::string::npos);
}

// A PNG read back, its pixels from the top left.
class Picture {
public:
    explicit Picture(const fs::path& png) {
        int channels = 0;
        pixels_ = stbi_load(png.c_str(), &size_.x, &size_.y, &channels, 3);
    }
    ~Picture() { stbi_image_free(pixels_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    glm::ivec2 size() const { return pixels_ ? size_ : glm::ivec2(0); }
    bool black(glm::ivec2 at) const {
        const auto p = pixel(at);
        return p[0] + p[1] + p[2] < 30;
    }
    // The near-white of a driving button's glyph.
    bool glyphWhite(glm::ivec2 at) const {
        const auto p = pixel(at);
        return std::min({p[0], p[1], p[2]}) > 190 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 30;
    }

private:
    std::array<int, 3> pixel(glm::ivec2 at) const {
        if (!pixels_ || at.x < 0 || at.y < 0 || at.x >= size_.x || at.y >= size_.y) return {0, 0, 0};
        const unsigned char* p = pixels_ + (at.y * size_.x + at.x) * 3;
        return {p[0], p[1], p[2]};
    }

    glm::ivec2 size_{0};
    unsigned char* pixels_ = nullptr;
};

// A capture of RenderCheck at 1280 x 720 shows the red box in the middle, sky above, ground below.
void expectRenderCheck(const fs::path& png) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << png << " is not a readable image";
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    const auto at = [&](int x, int y) {
        const unsigned char* p = pixels + (y * width + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto box = at(640, 370);
    EXPECT_TRUE(box[0] > 120 && box[1] < 60 && box[2] < 60) << box[0] << " " << box[1] << " " << box[2];
    const auto sky = at(640, 20);
    EXPECT_TRUE(sky[2] > 200 && sky[0] < 160) << sky[0] << " " << sky[1] << " " << sky[2];
    const auto ground = at(640, 700);
    EXPECT_TRUE(ground[1] > ground[0] + 30 && ground[1] > ground[2] + 30) << ground[0] << " " << ground[1] << " " << ground[2];
    stbi_image_free(pixels);
}

TEST_F(HeadlessAppTest, CaptureWithoutADisplayDrawsOffscreenAndWritesTheLastFrame) {
    const fs::path png = dir / "frame.png";
    const RunResult result = run({"--scene", "RenderCheck", "--capture", png.string(), "--seconds", "0.3", "--data-dir",
                                  (dir / "data").string()},
                                 withoutDisplay());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("captured the last frame to " + png.string()), std::string::npos) << result.output;
    expectRenderCheck(png);
}

TEST_F(HeadlessAppTest, TheWindowIsAntiAliasedAsAaSaysAndAutoSmoothsNothingOnTheSoftwareRasteriser) {
    // The renderer's line in the log says how edges are smoothed; auto says once why it does not.
    struct Case {
        std::vector<std::string> extra;
        const char* smoothing; // in the renderer's line; nullptr: neither kind
        std::size_t offLines;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, 1},
        {{"--aa", "auto"}, nullptr, 1},
        {{"--aa", "msaa"}, "4x multisampling", 0},
        {{"--aa=post"}, "anti-aliased after drawing", 0},
        {{"--aa", "off"}, nullptr, 0},
        {{"--no-aa"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        const fs::path trace = dir / "trace.jsonl";
        std::vector<std::string> args = {"--scene", "RenderCheck", "--capture", (dir / "frame.png").string(), "--seconds", "0.1",
                                         "--data-dir", (dir / "data").string(), "--trace", trace.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult result = run(args, withoutDisplay());
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::string renderer;
        std::size_t offLines = 0;
        for (const auto& e : traceEvents(trace)) {
            if (e["kind"] != "log") continue;
            const std::string text = e["text"].get<std::string>();
            if (text.starts_with("renderer: ")) renderer = text;
            if (text.starts_with("anti-aliasing is off on the software rasteriser 'llvmpipe")) ++offLines;
        }
        const std::string shown = c.extra.empty() ? "(default)" : c.extra.front();
        ASSERT_FALSE(renderer.empty()) << shown;
        if (c.smoothing) EXPECT_NE(renderer.find(c.smoothing), std::string::npos) << shown << ": " << renderer;
        else EXPECT_TRUE(renderer.find("anti-aliased") == std::string::npos && renderer.find("multisampling") == std::string::npos)
            << shown << ": " << renderer;
        EXPECT_EQ(offLines, c.offLines) << shown;
    }
}

// An X server of the test's own on a display number it picks itself, writing what it says to
// log; stopped at the end.
class VirtualDisplay {
public:
    VirtualDisplay(const fs::path& log, const std::string& screen) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the readiness probe below is a client, and an X server resets when its
        // last client leaves.
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset"};
        auto argv = pointers(args);
        // The server is not ours: the sanitizer build's preloaded GL driver stays out of it.
        std::vector<std::string> env = environmentWithout({"LD_PRELOAD", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"});
        auto envp = pointers(env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            pid_ = 0;
            ::close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts clients, then the newline in a write
        // of its own, and then closes its end. Closing ours before the newline arrives makes
        // that second write fail, and the server stops ("Cannot write display number").
        const std::string digits = readUntilClosed(fds[0]);
        ::close(fds[0]);
        if (digits.empty()) return;
        // Under load the server can name its display a moment before it takes clients.
        const std::string socket = "/tmp/.X11-unix/X" + digits;
        for (int wait = 0; wait < 100 && !accepts(socket); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        display_ = ":" + digits;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    const std::string& display() const { return display_; }
    // False once the server has exited (then it is reaped here, and not signalled later).
    bool running() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;
        return pid_ > 0;
    }

private:
    // Everything written to fd until the writer closes it, without the trailing newline.
    static std::string readUntilClosed(int fd) {
        std::string text;
        char chunk[16];
        ssize_t got = 0;
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // True when a client can connect to the server's socket now.
    static bool accepts(const std::string& path) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (s < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(s);
        return connected;
    }

    pid_t pid_ = 0;
    std::string display_;
};

XvfbRun HeadlessAppTest::runUnderXvfb(const std::vector<std::string>& arguments, const std::string& screen) {
    XvfbRun outcome;
    // Another test run on the same machine can start its own X server at the same moment and
    // end up on the display number ours reported; a fresh server then gets a fresh number.
    for (int attempt = 0; attempt < 3; ++attempt) {
        VirtualDisplay xvfb(dir / "xvfb.log", screen);
        if (xvfb.display().empty()) {
            ADD_FAILURE() << "Xvfb did not start (scripts/install-deps.sh installs it)";
            return outcome;
        }
        std::vector<std::string> env = withoutDisplay();
        env.push_back("DISPLAY=" + xvfb.display());
        env.push_back("SDL_VIDEODRIVER=x11");
        outcome.result = run(arguments, env);
        outcome.server = "DISPLAY=" + xvfb.display() + ", the X server " + (xvfb.running() ? "still ran" : "had exited") +
                         "; it said:\n" + readFile(dir / "xvfb.log");
        if (outcome.result.output.find("x11 not available") == std::string::npos) break;
    }
    return outcome;
}

TEST_F(HeadlessAppTest, CaptureUnderXvfbOpensARealWindowWithSoftwareGl) {
    const fs::path png = dir / "frame.png";
    const fs::path trace = dir / "trace.jsonl";
    const auto [result, server] = runUnderXvfb({"--scene", "RenderCheck", "--capture", png.string(), "--seconds", "0.5",
                                                "--data-dir", (dir / "data").string(), "--trace", trace.string()},
                                               "1280x720");
    ASSERT_EQ(result.exitCode, 0) << result.output << " (" << server << ")";
    bool x11 = false;
    std::string logLines;
    for (const auto& e : traceEvents(trace)) {
        if (e["kind"] != "log") continue;
        logLines += e["text"].get<std::string>() + "\n";
        if (e["text"].get<std::string>().find("(x11 driver") != std::string::npos) x11 = true;
    }
    EXPECT_TRUE(x11) << "the renderer drew into an X11 window; the run logged:\n" << logLines;
    expectRenderCheck(png);
}

// On a screen larger than the window hitch opens by default, --fullscreen draws the whole
// screen: the frame covers it to every edge (what lies outside the real window reads back
// black), and the driving buttons sit inside it at their places from the bottom right corner.
TEST_F(HeadlessAppTest, FullscreenOnALargerScreenDrawsTheWholeScreenWithTheButtonsOnIt) {
    for (const glm::ivec2 screen : {glm::ivec2(1920, 1080), glm::ivec2(1600, 900)}) {
        const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        SCOPED_TRACE(size);
        const fs::path png = dir / ("fullscreen-" + size + ".png");
        const auto [result, server] = runUnderXvfb({"--fullscreen", "--scene", "TestTrack", "--capture", png.string(),
                                                    "--seconds", "0.5", "--data-dir", (dir / "data").string()},
                                                   size);
        ASSERT_EQ(result.exitCode, 0) << result.output << " (" << server << ")";
        const Picture picture(png);
        ASSERT_EQ(picture.size(), screen) << "the frame is the screen's size";
        const int inset = 2;
        for (const glm::ivec2 corner : {glm::ivec2(inset, inset), glm::ivec2(screen.x - 1 - inset, inset),
                                        glm::ivec2(inset, screen.y - 1 - inset), screen - 1 - inset})
            EXPECT_FALSE(picture.black(corner)) << "corner " << corner.x << ", " << corner.y << " was drawn";
        // The standard layout puts the pedal's middle 0.15 of the screen's height in from the
        // right and the bottom edge, and the brake's 0.41 in (1172, 108 on a 1280 x 720 screen).
        const float height = static_cast<float>(screen.y);
        for (const float in : {0.15f, 0.41f}) {
            const glm::ivec2 glyph(screen.x - static_cast<int>(in * height), static_cast<int>((1.0f - in) * height));
            EXPECT_TRUE(picture.glyphWhite(glyph)) << "a button's glyph at " << glyph.x << ", " << glyph.y;
        }
    }
}

TEST_F(HeadlessAppTest, HelpListsTheKeys) {
    const RunResult result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* part : {"--capture FILE", "--fullscreen", "--fps", "W A S D", "Space    brake", "F3", "Q / E", "game controller"})
        EXPECT_NE(result.output.find(part), std::string::npos) << part;
}

} // namespace
