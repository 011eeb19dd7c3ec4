#include "engine/platform/Window.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/common.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
constexpr int kDefaultRefreshRate = 60;

bool offscreenChosen() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen && std::string_view(chosen) == "offscreen";
}

bool displayNamed() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"); }

struct ProfileNeeds {
    int sdlProfile;
    int major;
    int minor;
    bool desktop;
    const char* name;
};

ProfileNeeds needsOf(Window::Profile profile) {
    if (profile == Window::Profile::Es30) return {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, false, "OpenGL ES 3.0"};
    return {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, true, "OpenGL 3.3 core"};
}

void requestContext(const ProfileNeeds& needs) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, needs.sdlProfile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, needs.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, needs.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// A window that fills the screen is made at the screen's size. Without a window manager to
// carry out the fullscreen request (a bare X server), SDL reports the screen's size while the
// window keeps the size it was made with, and the frame drawn for that size would be cut.
glm::ivec2 sizeToCreate(const Window::Settings& settings) {
    SDL_Rect screen{};
    if (settings.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0)
        return {screen.w, screen.h};
    return glm::max(settings.size, glm::ivec2(1));
}

int displayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0 || mode.refresh_rate <= 0) return kDefaultRefreshRate;
    return mode.refresh_rate;
}

// An SDL window with its GL context, or why the driver gave neither (nothing is kept then).
struct Made {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string whyNot;
};

Made makeWindow(const Window::Settings& settings, const ProfileNeeds& needs, const std::string& driver) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const glm::ivec2 size = sizeToCreate(settings);
    Made made;
    made.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!made.window) {
        made.whyNot = fmt::format("the {} display gave no window: {}", driver, SDL_GetError());
        return made;
    }
    made.context = SDL_GL_CreateContext(made.window);
    if (!made.context) {
        made.whyNot = fmt::format("no {} context on the {} display: {}", needs.name, driver, SDL_GetError());
        SDL_DestroyWindow(made.window);
        made.window = nullptr;
    }
    return made;
}

} // namespace

Window::Opening Window::open(const Settings& settings) {
    Opening opening;
    if (!settings.videoDriver.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, settings.videoDriver.c_str());
    } else if (!displayNamed()) {
        if (!settings.allowOffscreen) {
            opening.whyNot = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
            return opening;
        }
        // Straight to the offscreen driver, without probing for displays that are not there.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    const int initialised = SDL_InitSubSystem(kSubsystems);
    // The driver is chosen for this window only; the next one chooses afresh.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initialised != 0) {
        opening.whyNot = fmt::format("no display: {}", SDL_GetError());
        return opening;
    }
    std::unique_ptr<Window> window(new Window());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool fellBack = driver == "offscreen" && displayNamed() && !offscreenChosen() && settings.videoDriver != driver;
    if (fellBack && !settings.allowOffscreen) {
        opening.whyNot = "no display (the one DISPLAY or WAYLAND_DISPLAY names cannot be reached)";
        return opening;
    }
    if (fellBack) Log::warning("the display DISPLAY or WAYLAND_DISPLAY names cannot be reached; drawing off screen");
    const ProfileNeeds needs = needsOf(settings.profile);
    requestContext(needs);
    const Made made = makeWindow(settings, needs, driver);
    if (!made.context) {
        opening.whyNot = made.whyNot;
        return opening;
    }
    window->window_ = made.window;
    window->context_ = made.context;
    const int version = epoxy_gl_version();
    if (epoxy_is_desktop_gl() != needs.desktop || version < needs.major * 10 + needs.minor) {
        opening.whyNot = fmt::format("{} {}.{} only, {} is needed", epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES",
                                     version / 10, version % 10, needs.name);
        return opening;
    }
    window->profile_ = settings.profile;
    // The offscreen driver says yes to vsync but has no display to wait for.
    window->offscreen_ = driver == "offscreen";
    window->vsync_ = !window->offscreen_ && SDL_GL_SetSwapInterval(1) == 0;
    window->refreshRate_ = displayRefreshRate(window->window_);
    window->antiAliasing_ = settings.antiAliasing;
    opening.window = std::move(window);
    return opening;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

glm::ivec2 Window::drawableSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {std::max(1, width), std::max(1, height)};
}

std::string Window::driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

std::string Window::glDescription() const {
    const auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
    };
    // An OpenGL ES version says so itself ("OpenGL ES 3.2 Mesa ...").
    const std::string version = text(GL_VERSION);
    return fmt::format("{}{}, {}", version.starts_with("OpenGL") ? "" : "OpenGL ", version, text(GL_RENDERER));
}

void Window::swap() {
    const auto start = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(window_);
    // An offscreen window has no display to hand the frame to, so nothing would wait for the
    // driver: finishing here keeps it from queueing frames and makes the frame time the real one.
    if (offscreen_) glFinish();
    lastSwapSeconds_ = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void Window::makeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

void Window::resize(glm::ivec2 size) { SDL_SetWindowSize(window_, std::max(1, size.x), std::max(1, size.y)); }

} // namespace engine
