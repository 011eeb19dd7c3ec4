#pragma once

#include "engine/scene/Callbacks.h"

#include <array>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// The lists of live components per callback, and the first-frame queue. A component is
// listed only for the callbacks its class overrides; removal leaves a hole that the next
// pass compacts, so lists may change while they are walked.
class FrameLoop {
public:
    // A component became active and enabled in a live scene, or stopped being so.
    void add(Component& component);
    void remove(Component& component);
    void queueStart(Component& component);

    // Calls start() on every queued component that is still live (including any queued
    // while doing so).
    void runStarts();
    void runUpdates() { run(Callback::Update); }
    void runFixedUpdates() { run(Callback::FixedUpdate); }
    void runLateUpdates() { run(Callback::LateUpdate); }
    void broadcastApplicationPause(bool paused);

    std::size_t listed(Callback kind) const;

private:
    void run(Callback kind);
    void compact(Callback kind);

    std::array<std::vector<Component*>, kCallbackKinds> lists_;
    std::array<bool, kCallbackKinds> holes_{};
    std::vector<Component*> pendingStarts_;
};

} // namespace engine
