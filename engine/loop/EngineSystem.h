#pragma once

namespace engine {

// A back end the frame loop drives at fixed points of the frame: input, physics,
// rendering, audio. Each overrides what it takes part in.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Frame step 1: read platform events into input state.
    virtual void pollEvents() {}
    // Frame step 4, once per physics step, after the components' fixedUpdate: advance the
    // world by seconds, then report trigger and collision entries.
    virtual void physicsStep(float seconds) { (void)seconds; }
    // Frame step 7, after the lateUpdate callbacks.
    virtual void render() {}
};

} // namespace engine
