#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// The game's window with its OpenGL 3.3 core context, or an OpenGL ES 3.0 one as phones have
// (SDL2, the entry points through libepoxy). While it exists, its context is the current one on
// the main thread.
class Window {
public:
    // The kind of context; the renderer's shaders serve both (GlProgram).
    enum class Profile { Core33, Es30 };
    // A phone's build (HITCH_GLES) asks for OpenGL ES unless told otherwise.
#ifdef HITCH_GLES
    static constexpr Profile kDefaultProfile = Profile::Es30;
#else
    static constexpr Profile kDefaultProfile = Profile::Core33;
#endif

    // None: on a software rasteriser four samples more than double a level's frame time (a
    // driver gives four when two are asked for); the renderer anti-aliases after drawing
    // instead (docs/rendering.md). A phone's tiled GPU resolves samples almost for free.
    static constexpr int kDefaultMultisamples = 0;

    struct Settings {
        std::string title = "Hitch";
        glm::ivec2 size{1280, 720};
        // Fills the screen of the first display (made at its size; size is not used).
        bool fullscreen = false;
        // Accept SDL's offscreen video driver, which it falls back to when there is no display
        // (screen captures, tests). Without it, no display means no window. Choosing the
        // driver with SDL_VIDEODRIVER=offscreen is always accepted.
        bool allowOffscreen = false;
        // SDL's video driver to use ("offscreen" in tests); empty: SDL's own choice.
        std::string videoDriver;
        Profile profile = kDefaultProfile;
        // Edges are smoothed: by the window's samples where multisamples asks for some and the
        // driver gives them, otherwise by the renderer after drawing (PostProcessAntiAliasing).
        // False: neither (hitch --no-aa, benchmarks).
        bool antiAliasing = true;
        // Samples a pixel of the window (multisampling); 0 or 1: none. A driver that refuses
        // them gets a window without (one log line). Not asked for without antiAliasing.
        int multisamples = kDefaultMultisamples;
    };

    // What open() gives: a window, or why there is none (one line).
    struct Opening {
        std::unique_ptr<Window> window;
        std::string whyNot;
    };

    // Opens the window and its context; refuses when there is no display, no context of the
    // profile asked for (OpenGL 3.3 core, OpenGL ES 3.0) or the driver fails.
    static Opening open(const Settings& settings);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    Profile profile() const { return profile_; }
    // The drawable area in pixels, each side at least 1 (a minimised window keeps a size).
    glm::ivec2 drawableSize() const;
    // True when swapping buffers waits for the display, so frames are paced by it.
    bool vsync() const { return vsync_; }
    // The display's refresh rate (60 when it does not say).
    int refreshRate() const { return refreshRate_; }
    // Samples per pixel of the window's framebuffer: 0 without multisampling.
    int multisamples() const { return multisamples_; }
    // Settings::antiAliasing: whether edges are to be smoothed at all.
    bool antiAliasing() const { return antiAliasing_; }
    // SDL's video driver ("x11", "wayland", "offscreen").
    std::string driver() const;
    // "4.5 (Core Profile) Mesa ..., llvmpipe": for the log.
    std::string glDescription() const;

    // Shows the frame drawn into the back buffer.
    void swap();
    // Seconds the last swap took (with a software driver, most of the drawing happens there).
    float lastSwapSeconds() const { return lastSwapSeconds_; }
    // Changes the window's size (tests; players drag the border).
    void resize(glm::ivec2 size);

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
    Profile profile_ = kDefaultProfile;
    int refreshRate_ = 60;
    int multisamples_ = 0;
    bool antiAliasing_ = true;
    float lastSwapSeconds_ = 0.0f;
};

} // namespace engine
