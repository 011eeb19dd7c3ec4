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

    // How edges are smoothed (the renderer carries it out: FrameSmoothing). Auto chooses once
    // the context exists: samples on a graphics card, where they cost little, and none on a
    // software rasteriser, where they or a pass after drawing cost a level its frame rate.
    enum class AntiAliasing { Auto, Msaa, PostProcess, Off };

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
        // The window itself never asks for samples: they are fixed when it is made, before
        // the renderer is known; the renderer draws into samples of its own instead.
        AntiAliasing antiAliasing = AntiAliasing::Auto;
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
    // Settings::antiAliasing: how edges are to be smoothed.
    AntiAliasing antiAliasing() const { return antiAliasing_; }
    // SDL's video driver ("x11", "wayland", "offscreen").
    std::string driver() const;
    // "4.5 (Core Profile) Mesa ..., llvmpipe": for the log.
    std::string glDescription() const;

    // Makes the window's context the current one again (another window or tool may have taken
    // it, or left none): the renderer's GL objects live in it, and are released in it.
    void makeCurrent() const;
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
    AntiAliasing antiAliasing_ = AntiAliasing::Auto;
    float lastSwapSeconds_ = 0.0f;
};

} // namespace engine
