/*
 * Keeps one list of components per callback kind plus a queue of those waiting for start(), and
 * walks them when the engine asks. Each component stores its own positions in these lists, so it
 * can be removed without a search. Removal leaves a null hole, which keeps a walk in progress
 * valid; holes are closed just before the next pass over that list.
 */
#include "engine/loop/FrameLoop.h"

#include "engine/loop/CallbackGuard.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"


namespace engine {
namespace {

std::size_t index(Callback kind) { return static_cast<std::size_t>(kind); }

// ApplicationPause is not dispatched here because it carries an argument;
// broadcastApplicationPause calls it directly.
void call(Component& c, Callback kind) {
    switch (kind) {
    case Callback::Update: c.update(); break;
    case Callback::FixedUpdate: c.fixedUpdate(); break;
    case Callback::LateUpdate: c.lateUpdate(); break;
    default: break;
    }
}

const char* callbackName(Callback kind) {
    switch (kind) {
    case Callback::Update: return "update";
    case Callback::FixedUpdate: return "fixedUpdate";
    case Callback::LateUpdate: return "lateUpdate";
    default: return "callback";
    }
}

} // namespace

// Lists the component under the kinds in its mask. A slot of 0 or more means it is listed already,
// so adding twice does no harm.
void FrameLoop::add(Component& component) {
    auto& state = component.loopState();
    for (std::size_t k = 0; k < kCallbackKinds; ++k) {
        if (!(state.mask & bit(static_cast<Callback>(k))) || state.slots[k] >= 0) continue;
        state.slots[k] = static_cast<int32_t>(lists_[k].size());
        lists_[k].push_back(&component);
    }
}

void FrameLoop::remove(Component& component) {
    auto& state = component.loopState();
    for (std::size_t k = 0; k < kCallbackKinds; ++k) {
        if (state.slots[k] < 0) continue;
        lists_[k][static_cast<std::size_t>(state.slots[k])] = nullptr;
        state.slots[k] = -1;
        holes_[k] = true;
    }
    // Leave a hole rather than erase: runStarts may be walking the queue.
    if (state.startSlot >= 0) {
        pendingStarts_[static_cast<std::size_t>(state.startSlot)] = nullptr;
        state.startSlot = -1;
    }
}

void FrameLoop::queueStart(Component& component) {
    auto& state = component.loopState();
    if (state.started || state.startSlot >= 0) return;
    state.startSlot = static_cast<int32_t>(pendingStarts_.size());
    pendingStarts_.push_back(&component);
}

void FrameLoop::runStarts() {
    // start() may queue more components; they are started in the same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        auto& state = c->loopState();
        // Cleared before start() runs, so a remove() from inside it leaves the queue alone.
        state.startSlot = -1;
        if (state.started || !state.live) continue;
        // Set before the call, so a start() that throws is not tried again and the component still
        // gets its updates.
        state.started = true;
        CallbackGuard::run(*c, "start", [c] { c->start(); });
    }
    pendingStarts_.clear();
}

void FrameLoop::run(Callback kind) {
    const std::size_t k = index(kind);
    compact(kind);
    // Components listed during this pass wait for the next one.
    const std::size_t count = lists_[k].size();
    // Walks by index and reads the list afresh each time, since a callback may add components and
    // make the vector reallocate.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lists_[k][i];
        // A component listed but not yet started is passed over until runStarts has reached it.
        if (!c || !c->loopState().started) continue;
        CallbackGuard::run(*c, callbackName(kind), [c, kind] { call(*c, kind); });
    }
}

// Unlike run(), this does not check started, so a component still waiting for start() hears it
// too.
void FrameLoop::broadcastApplicationPause(bool paused) {
    const std::size_t k = index(Callback::ApplicationPause);
    compact(Callback::ApplicationPause);
    const std::size_t count = lists_[k].size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = lists_[k][i])
            CallbackGuard::run(*c, "onApplicationPause", [c, paused] { c->onApplicationPause(paused); });
    }
}

// Closes the holes in order and rewrites the slots: [A, null, C] becomes [A, C] and C's slot goes
// from 2 to 1. A stale slot would make remove() clear another component's entry.
void FrameLoop::compact(Callback kind) {
    const std::size_t k = index(kind);
    if (!holes_[k]) return;
    auto& list = lists_[k];
    std::size_t kept = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->loopState().slots[k] = static_cast<int32_t>(kept);
        list[kept++] = c;
    }
    list.resize(kept);
    holes_[k] = false;
}

// Counts entries rather than taking the list's size, which would include holes.
std::size_t FrameLoop::listed(Callback kind) const {
    std::size_t n = 0;
    for (const Component* c : lists_[index(kind)])
        if (c) ++n;
    return n;
}

} // namespace engine
