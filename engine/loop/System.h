#pragma once

#include <string_view>

namespace engine {

// A back end the engine owns and drives at fixed points of the frame (docs/architecture.md):
// input, physics, rendering, audio, network. Systems are added with Engine::add<T>() and
// found with Engine::get<T>(); they start in the order they were added and shut down in the
// reverse order, after every scene has been unloaded. Each overrides only the hooks it takes
// part in; a hook that throws is logged with the system's name and the frame goes on.
class System {
public:
    virtual ~System() = default;

    // A short name for log lines ("physics", "render").
    virtual std::string_view systemName() const = 0;

    // Called once when the system is added to a running engine.
    virtual void start() {}
    // Called once when the engine shuts down, in reverse order of start, after the scenes
    // are gone; the system must let go of every resource it holds.
    virtual void shutdown() {}

    // Frame step 1: platform events into input state.
    virtual void pollEvents() {}
    // The app went to the background (true) or came back (false); systems hear it before
    // the components do.
    virtual void applicationPause(bool paused) { (void)paused; }
    // Frame step 4, once per fixed step, after the components' fixedUpdate: bring the world
    // in line with the transforms the game moved.
    virtual void beforePhysicsStep(float seconds) { (void)seconds; }
    // Advances the world by seconds of game time.
    virtual void physicsStep(float seconds) { (void)seconds; }
    // Writes body poses back to transforms and reports trigger and collision entries.
    virtual void afterPhysicsStep(float seconds) { (void)seconds; }
    // Frame step 7, after the lateUpdate callbacks. interpolation (0..1) is how far the
    // frame has gone into the next fixed step, for smoothing body poses between steps.
    virtual void render(float interpolation) { (void)interpolation; }
    // Frame step 8, after removals and scene loads: clear per-frame input edges and the like.
    virtual void endFrame() {}
};

} // namespace engine
