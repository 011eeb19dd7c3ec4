#pragma once

#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Window.h"
// The kit brings the whole engine, so a test needs no other include to build scenes.
#include "engine/scene/Component.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/core/Trace.h"

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The kit every C++ test of the engine and the game uses: an engine with a temporary data
// directory (removed afterwards), scenes from files, JSON strings or code, stepping by
// frames or seconds with a fixed frame time, and the trace.
class TestWorld {
public:
    struct Options {
        std::filesystem::path contentDir;
        float frameTime = 1.0f / 60.0f;
        float fixedDeltaTime = 0.02f;
        uint32_t seed = 1;
        // Registers the component types the test's scenes name, beyond the engine's own
        // (registerEngineTypes), which every world has.
        std::function<void(TypeRegistry&)> registerTypes;
        // The platform the application reports (a test can pretend to run on a phone).
        RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    };

    TestWorld();
    explicit TestWorld(Options options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    KeyValueStore& store() { return engine_->store(); }

    // An empty live scene to build in code.
    Scene& emptyScene(std::string name = "Test");
    // A live scene from scene JSON (docs/scenes.md); fails the test on a load error.
    Scene& sceneFromJson(std::string_view json, std::string name = "Test");
    // Why scene JSON does not load (the loader's message), or empty when it would; nothing is added.
    std::string loadErrorOf(std::string_view json);
    // The same for a scene of one object with one component of type with these fields (JSON).
    std::string loadErrorOfComponent(std::string_view type, std::string_view fields);
    // Loads <content>/scenes/<name>.json as a single load and steps one frame so it is live.
    Scene& loadScene(std::string_view name);

    // Runs frames with the fixed frame time.
    void step(int frames = 1);
    // Runs whole frames until at least seconds of unscaled time have passed.
    void stepSeconds(float seconds);
    // Steps until condition holds; false if it did not within maxSeconds of unscaled time.
    bool stepUntil(const std::function<bool()>& condition, float maxSeconds = 10.0f);

    std::vector<nlohmann::json> trace(std::string_view kind) const { return engine_->trace().events(kind); }
    // Log lines of the trace whose text contains text.
    std::size_t logLinesContaining(std::string_view text) const;

    // Opens a window of size on SDL's offscreen driver (Mesa's software GL, no display needed)
    // and adds the window and the renderer to the engine (Presentation::addTo). Returns why it
    // could not, or empty. profile: the kind of GL context (a phone's OpenGL ES 3.0, or not).
    std::string openOffscreenWindow(glm::ivec2 size, Window::Profile profile = Window::kDefaultProfile);

    // Ends the engine and starts a new one on the same data directory, as a second run would.
    void restart();

private:
    void startEngine();

    Options options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
};

} // namespace engine
