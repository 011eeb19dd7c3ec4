#pragma once

#include "engine/platform/Window.h"

#include <string>

namespace engine {

class Engine;

// What a run needs to be seen: opens the window and adds the WindowSystem, the RenderSystem
// (reading meshes and textures from the engine's content folder) and the UI's pointer input
// to the engine, before any system that listens to the window. The app, the tests and the benchmarks all go
// through here.
class Presentation {
public:
    // Empty when the window is open and the systems are added; otherwise why not (one line),
    // and the engine is left as it was.
    static std::string addTo(Engine& engine, const Window::Settings& settings);
};

} // namespace engine
