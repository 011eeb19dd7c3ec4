// The renderer against a minimal program of our own drawing the same triangles, and the
// windowed start-up to the first drawn frame against a minimal GL program's.
//
// Draws: each case is real content made live in a 1280 x 720 window; the meshes, transforms,
// colours, camera and sun the engine then draws are taken from it, and the same triangles are
// drawn again by a bare SDL2 + libepoxy program below (one shader, one vertex buffer per mesh,
// one glDrawElements per object, nothing culled; each material's texture sampled with its
// tiling as the engine samples it), each in a window of its own. The sun casts no shadows in
// either (bench/window_fps.sh measures the game with them). Both draw and
// swap in runs of 60 frames, taking turns, the best run of each counted: the engine by its
// RenderSystem alone (no logic, no physics), so the ratio is the renderer's own cost against
// the bare library's.
//   - BM_Draws/TestTrack: the test track with the van (60 draws);
//   - BM_Draws/Garage: the five vehicle templates of content/templates/CARS side by side on a
//     floor, as in a garage (111 draws);
//   - BM_Draws/Level: career level 5's props with the five vehicles and the trailer among
//     them, seen from above so that nearly everything is in view (517 draws).
// Counters: fps (engine), reference_fps, ratio (reference fps over engine fps: 1.0 matches),
// draws (the renderers drawn), engine_draw_calls (the renderer's draws of them).
//
// Start-up: BM_StartupToFirstFrame/Engine runs this executable again as a child that builds
// the engine the app builds for a window (its systems, the sound device, the packages, the
// window and renderer), loads the splash and draws its first frame; BM_StartupToFirstFrame/Bare
// one that opens a window and a GL context, compiles one shader and draws one triangle. Both
// children are this executable, so both load the same libraries; the time is from starting the
// child to its first frame finished (glFinish after the swap), told through a pipe.
//
// Two cores, software GL, as a small CI machine has them (bench/window_fps.sh):
//   Xvfb :78 -screen 0 1280x720x24 &   # under taskset -c 4,5
//   DISPLAY=:78 SDL_VIDEODRIVER=x11 LP_NUM_THREADS=2 taskset -c 4,5 ./build/release/bin/bench_render_draws
//
// Figures (Mesa 22.3 llvmpipe, LP_NUM_THREADS=2, taskset on two cores, Xvfb 1280x720, on a
// machine shared with other work; the range of several runs, the old renderer's and the new
// one's taking turns). Ratio: reference fps over engine fps.
//   | case          | renderers | ratio before | ratio after | engine draw calls after |
//   |---------------|-----------|--------------|-------------|-------------------------|
//   | TestTrack     |        60 | 0.89-0.98    | 0.90-0.98   | 15                      |
//   | Garage        |       111 | 1.02-1.15    | 0.94-1.12   | 13                      |
//   | Level         |       517 | 1.03-1.15    | 0.78-1.00   | 46                      |
//   Before, every renderer was one draw call. Frames per second: 300-450 (TestTrack), 200-290
//   (Garage), 65-105 (Level) for both programs. At these counts llvmpipe spends the frame
//   shading pixels and handing the frame to X, so fewer draws buy less than they would on a
//   phone's driver, where each draw costs the main thread.
//   Start-up to the first frame: engine 0.180-0.208 s against the bare program's 0.072-0.075 s,
//   before and after alike (2.4-2.8x). The difference is the audio device (SDL probing ALSA
//   and opening it, before the window's first frame): with SDL_AUDIODRIVER=dummy the engine's
//   child draws its first frame in 0.078-0.080 s against the bare one's 0.076-0.078 s (1.02x).
//   Since the device opens in the second frame (AudioSystem), three runs each, the same build
//   otherwise (sky and anti-aliasing in): engine 0.192-0.210 s against 0.092-0.100 s (1.9-2.2x)
//   before, 0.120-0.125 s against 0.105-0.110 s (1.13-1.18x) after; SDL's offscreen driver
//   without Xvfb, 0.065-0.073 s against 0.060-0.065 s (1.0-1.16x).
//   With the levels' textures, props and road modelled (the reference sampling the same
//   textures, shadows off in both; one run, machine otherwise quiet): TestTrack 118 renderers,
//   28 draw calls, 1.31x (the engine's sky pass, fog and sRGB output over the whole frame);
//   Garage 115, 47 draw calls, 1.04x; Level 495, 98 draw calls, 0.95x. Start-up: engine
//   0.096 s against 0.088 s (1.09x).
#include "GameBench.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/Packages.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr glm::ivec2 kScreen{1280, 720};
constexpr int kRuns = 5;
constexpr int kFramesPerRun = 60;
constexpr const char* kChildFlag = "--first-frame-child";
const char* gSelf = nullptr;

// A child tells its parent that its first frame is drawn: the clock stops here, not at its exit.
void tellDrawn() {
    if (write(3, "1", 1) != 1) _exit(1);
}

// What one object of the case is drawn as.
struct Draw {
    const engine::Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    // The material's _MainTex file (empty: plain colour) and its tiling, as the engine samples it.
    std::string texture;
    glm::vec4 textureTransform{1.0f, 1.0f, 0.0f, 0.0f};
};

// The triangles the engine drew, to be drawn again by the reference.
struct Snapshot {
    std::map<const engine::Mesh*, engine::Mesh> meshes;
    std::vector<Draw> draws;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
};

Snapshot snapshotOf(const std::filesystem::path& contentDir) {
    Snapshot shot;
    engine::MeshLibrary library(contentDir);
    for (const engine::MeshRenderer* renderer : engine::MeshRenderer::allRenderers()) {
        const engine::Mesh* mesh = library.find(renderer->mesh);
        if (!mesh) mesh = library.find("Box");
        auto [at, added] = shot.meshes.try_emplace(mesh, *mesh);
        Draw draw;
        draw.mesh = &at->second;
        draw.model = renderer->transform().localToWorldMatrix();
        if (renderer->material) {
            draw.color = renderer->material->color("_Color");
            if (const std::string& texture = renderer->material->texture("_MainTex"); !texture.empty())
                draw.texture = (contentDir / "textures" / (texture + ".png")).string();
            if (renderer->material->hasColor("_MainTex_ST")) draw.textureTransform = renderer->material->color("_MainTex_ST");
        }
        shot.draws.push_back(draw);
    }
    const engine::Camera* camera = engine::Camera::allCameras().front();
    const float aspect = static_cast<float>(kScreen.x) / static_cast<float>(kScreen.y);
    shot.viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
    shot.background = camera->backgroundColor;
    if (const auto lights = engine::Light::allLights(); !lights.empty()) shot.sunDirection = lights.front()->direction();
    // The bare program casts no shadows, so the engine casts none either: the draws are
    // compared, not the shadow pass (bench/window_fps.sh measures the game with it).
    for (engine::Light* light : engine::Light::allLights()) light->shadows = engine::LightShadows::None;
    return shot;
}

// ---- the reference: SDL2, libepoxy, one shader, one vertex buffer per mesh ----

constexpr const char* kReferenceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uSun;
uniform vec4 uTextureTransform;
out vec3 vLight;
out vec2 vUv;
void main() {
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
    vec3 n = normalize(mat3(uModel) * aNormal);
    vLight = mix(vec3(0.22, 0.20, 0.18), vec3(0.42, 0.45, 0.50), n.y * 0.5 + 0.5) + max(dot(n, -uSun), 0.0);
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";
constexpr const char* kReferenceFragment = R"(#version 330 core
in vec3 vLight;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vec4(min(uColor.rgb * texture(uTexture, vUv).rgb * vLight, vec3(1.0)), uColor.a); }
)";

GLuint compiled(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint referenceProgram() {
    const GLuint program = glCreateProgram();
    const GLuint vertex = compiled(GL_VERTEX_SHADER, kReferenceVertex);
    const GLuint fragment = compiled(GL_FRAGMENT_SHADER, kReferenceFragment);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    BareWindow() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreen.x, kScreen.y,
                                  SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) SDL_GL_SetSwapInterval(0);
    }
    ~BareWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void swap() const {
        SDL_GL_SwapWindow(window);
        // As the engine's window does off screen: the frame is finished at its swap.
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) glFinish();
    }
};

struct ReferenceMesh {
    GLuint vertexArray = 0;
    GLuint buffers[2] = {0, 0};
    GLsizei indexCount = 0;
};

ReferenceMesh upload(const engine::Mesh& mesh) {
    ReferenceMesh gl;
    std::vector<float> data;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        for (float f : {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, mesh.normals[i].x,
                        mesh.normals[i].y, mesh.normals[i].z, uv.x, uv.y})
            data.push_back(f);
    }
    glGenVertexArrays(1, &gl.vertexArray);
    glBindVertexArray(gl.vertexArray);
    glGenBuffers(2, gl.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, gl.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(6 * sizeof(float)));
    gl.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return gl;
}

// The bare program drawing the snapshot, in a window and context of its own.
class Reference {
public:
    explicit Reference(const Snapshot& shot) : shot_(shot) {
        if (!bare_.context) return;
        program_ = referenceProgram();
        for (const auto& [key, mesh] : shot.meshes) meshes_[&mesh] = upload(mesh);
        white_ = uploadTexture(1, 1, std::vector<unsigned char>{255, 255, 255, 255}.data());
        for (const Draw& draw : shot.draws)
            if (!draw.texture.empty() && !textures_.contains(draw.texture)) textures_[draw.texture] = loadTexture(draw.texture);
        model_ = glGetUniformLocation(program_, "uModel");
        color_ = glGetUniformLocation(program_, "uColor");
        textureTransform_ = glGetUniformLocation(program_, "uTextureTransform");
    }
    ~Reference() {
        if (!bare_.context) return;
        makeCurrent();
        for (auto& [key, mesh] : meshes_) {
            glDeleteBuffers(2, mesh.buffers);
            glDeleteVertexArrays(1, &mesh.vertexArray);
        }
        for (auto& [file, texture] : textures_) glDeleteTextures(1, &texture);
        glDeleteTextures(1, &white_);
        glDeleteProgram(program_);
    }
    bool opened() const { return bare_.context != nullptr; }
    void makeCurrent() const { SDL_GL_MakeCurrent(bare_.window, bare_.context); }

    void frame() const {
        glViewport(0, 0, kScreen.x, kScreen.y);
        glClearColor(shot_.background.r, shot_.background.g, shot_.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program_);
        glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(shot_.viewProjection));
        glUniform3fv(glGetUniformLocation(program_, "uSun"), 1, glm::value_ptr(shot_.sunDirection));
        for (const Draw& draw : shot_.draws) {
            const ReferenceMesh& mesh = meshes_.at(draw.mesh);
            glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(draw.model));
            glUniform4fv(color_, 1, glm::value_ptr(draw.color));
            glUniform4fv(textureTransform_, 1, glm::value_ptr(draw.textureTransform));
            glBindTexture(GL_TEXTURE_2D, draw.texture.empty() ? white_ : textures_.at(draw.texture));
            glBindVertexArray(mesh.vertexArray);
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        bare_.swap();
    }

private:
    const Snapshot& shot_;
    BareWindow bare_;
    GLuint program_ = 0;
    std::map<const engine::Mesh*, ReferenceMesh> meshes_;
    GLint model_ = -1;
    GLint color_ = -1;
    GLint textureTransform_ = -1;
    GLuint white_ = 0;
    std::map<std::string, GLuint> textures_;

    // Sampled as the engine samples a picture: repeating, mipmapped, within the nearest level.
    static GLuint uploadTexture(int width, int height, const unsigned char* rgba) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenerateMipmap(GL_TEXTURE_2D);
        return texture;
    }
    static GLuint loadTexture(const std::string& file) {
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (!pixels) return uploadTexture(1, 1, std::vector<unsigned char>{255, 255, 255, 255}.data());
        const GLuint texture = uploadTexture(width, height, pixels);
        stbi_image_free(pixels);
        return texture;
    }
};

// Frames per second of one run of frames.
template <typename Frame>
double fpsOf(const Frame& frame) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFramesPerRun; ++i) frame();
    return kFramesPerRun / std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the cases ----

constexpr const char* kVehicles[] = {"CARS/BoxTruck_01", "CARS/Offroader_01", "CARS/Pickup_01", "CARS/Tractor_01",
                                     "CARS/Van_01"};

constexpr const char* kGarageFloor = R"({"objects": [
  {"name": "Camera", "transform": {"position": [0, 4.5, -9], "rotation": [22, 0, 0]},
   "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "backgroundColor": [0.55, 0.70, 0.90, 1]}}]},
  {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "components": [{"type": "Light", "fields": {}}]},
  {"name": "Floor", "transform": {"scale": [30, 1, 30]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Ground"}}]}
]})";

constexpr const char* kLevelView = R"({"objects": [
  {"name": "Camera", "transform": {"position": [0, 0, 0]},
   "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 3000, "backgroundColor": [0.55, 0.70, 0.90, 1]}}]},
  {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "components": [{"type": "Light", "fields": {}}]}
]})";

void place(engine::TestWorld& world, const char* path, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    engine::Engine& engine = world.engine();
    if (const engine::SceneObject* original = engine.resources().load(path))
        engine.resources().instantiate(*original, *engine.scenes().activeScene(), position, rotation);
}

void garage(engine::TestWorld& world) {
    world.sceneFromJson(kGarageFloor);
    for (int i = 0; i < 5; ++i) place(world, kVehicles[i], {-6.0f + 3.0f * static_cast<float>(i), 0.0f, 4.0f});
}

// The renderers' centre and the radius around it that holds them all.
std::pair<glm::vec3, float> extent() {
    glm::vec3 low(1e9f), high(-1e9f);
    for (const engine::MeshRenderer* renderer : engine::MeshRenderer::allRenderers()) {
        const glm::vec3 at = renderer->transform().position();
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return {(low + high) * 0.5f, glm::length(high - low) * 0.5f};
}

void level(engine::TestWorld& world) {
    world.sceneFromJson(kLevelView);
    place(world, "LEVELS/Career_05", glm::vec3(0.0f));
    const auto [centre, radius] = extent();
    for (int i = 0; i < 5; ++i) place(world, kVehicles[i], centre + glm::vec3(-12.0f + 6.0f * static_cast<float>(i), 0.5f, 0.0f));
    place(world, "CARS/Trailer_01", centre + glm::vec3(0.0f, 0.5f, 10.0f));
    // From above and behind, far enough for the whole level to be in view.
    engine::SceneObject* camera = world.engine().findObject("Camera");
    camera->transform().position(centre + glm::vec3(0.0f, radius * 1.1f, -radius * 0.9f));
    camera->transform().eulerAngles({50.0f, 0.0f, 0.0f});
}

void testTrack(engine::TestWorld& world) { world.loadScene("TestTrack"); }

void BM_Draws(benchmark::State& state, void (*build)(engine::TestWorld&)) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Snapshot shot;
    double engineFps = 0.0;
    double referenceFps = 0.0;
    double engineDrawCalls = 0.0;
    {
        engine::TestWorld::Options options;
        options.contentDir = HITCH_CONTENT_DIR;
        options.registerTypes = [](engine::TypeRegistry& types) { game::registerComponents(types); };
        engine::TestWorld world(options);
        engine::Window::Settings settings;
        settings.size = kScreen;
        settings.allowOffscreen = true;
        // The bare program smooths nothing: the same pixels for both.
        settings.antiAliasing = engine::Window::AntiAliasing::Off;
        if (const std::string why = engine::Presentation::addTo(world.engine(), settings); !why.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
        world.engine().get<engine::WindowSystem>()->setPaced(false);
        build(world);
        world.step(3); // everything started, meshes and shaders out of the way
        shot = snapshotOf(HITCH_CONTENT_DIR);
        engine::RenderSystem& renderer = *world.engine().get<engine::RenderSystem>();
        engine::Window& window = world.engine().get<engine::WindowSystem>()->window();
        SDL_GLContext engineContext = SDL_GL_GetCurrentContext();
        Reference reference(shot);
        if (!reference.opened()) {
            state.SkipWithError("the reference's window did not open");
            return;
        }
        const auto engineFrame = [&] {
            renderer.render(0.0f);
            window.swap();
        };
        // Runs of each in turn, the best of each kept: other work on the machine slows some
        // runs down, never speeds one up, and taking turns shares it out between the two.
        for (auto _ : state) {
            for (int run = 0; run <= kRuns; ++run) {
                SDL_GL_MakeCurrent(window.handle(), engineContext);
                const double engine = fpsOf(engineFrame);
                reference.makeCurrent();
                const double bare = fpsOf([&] { reference.frame(); });
                if (run == 0) continue; // warming up
                engineFps = std::max(engineFps, engine);
                referenceFps = std::max(referenceFps, bare);
            }
        }
        SDL_GL_MakeCurrent(window.handle(), engineContext);
        engineDrawCalls = renderer.lastFrameSurfaceDraws();
    }
    state.counters["draws"] = static_cast<double>(shot.draws.size());
    state.counters["engine_draw_calls"] = engineDrawCalls;
    state.counters["fps"] = engineFps;
    state.counters["reference_fps"] = referenceFps;
    state.counters["ratio"] = engineFps > 0.0 ? referenceFps / engineFps : 0.0;
}
BENCHMARK_CAPTURE(BM_Draws, TestTrack, testTrack)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Draws, Garage, garage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Draws, Level, level)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// ---- start-up to the first drawn frame, each in a child process ----

// The engine as the app builds it for a window, the splash's first frame drawn.
int engineFirstFrame() {
    engine::EngineConfig config;
    config.contentDir = HITCH_CONTENT_DIR;
    config.dataDir = std::filesystem::temp_directory_path() / ("hitch-bench-first-frame-" + std::to_string(::getpid()));
    int status = 1;
    {
        engine::Engine engine(config);
        engine::registerEngineTypes(engine.types());
        engine.add<engine::PhysicsWorld>();
        game::registerComponents(engine.types());
        engine::Window::Settings settings;
        settings.size = kScreen;
        settings.allowOffscreen = true;
        if (engine::Presentation::addTo(engine, settings).empty()) {
            bench::addAppSystems(engine, engine::AudioSystem::Output::Device);
            engine.scenes().loadScene("Splash");
            engine.get<engine::WindowSystem>()->setPaced(false);
            engine.frame(1.0f / 60.0f);
            glFinish();
            tellDrawn();
            status = 0;
        }
    }
    std::filesystem::remove_all(config.dataDir);
    return status;
}

// A window, a context, one shader and one triangle: the least a GL program does to show a frame.
int bareFirstFrame() {
    BareWindow bare;
    if (!bare.context) return 1;
    const GLuint program = referenceProgram();
    const float triangle[] = {-0.5f, -0.5f, 0.0f, 0, 0, -1, 0.5f, -0.5f, 0.0f, 0, 0, -1, 0.0f, 0.5f, 0.0f, 0, 0, -1};
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(glGetUniformLocation(program, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(identity));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    bare.swap();
    glFinish();
    tellDrawn();
    return 0;
}

// Seconds from starting this executable as a child of the kind to its first frame drawn.
double childSeconds(const char* kind) {
    int ready[2];
    if (pipe(ready) != 0) return -1.0;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        dup2(ready[1], 3);
        execl(gSelf, gSelf, kChildFlag, kind, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    char byte = 0;
    const bool told = read(ready[0], &byte, 1) == 1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(ready[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

void BM_StartupToFirstFrame(benchmark::State& state, const char* kind) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (auto _ : state) {
        const double seconds = childSeconds(kind);
        if (seconds < 0.0) {
            state.SkipWithError("the child drew no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Engine, "engine")->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Bare, "bare")->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        _exit(std::strcmp(argv[2], "engine") == 0 ? engineFirstFrame() : bareFirstFrame());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
