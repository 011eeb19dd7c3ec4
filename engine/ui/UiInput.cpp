/*
 * Turns pointer presses, moves and releases into calls on UI elements. A press finds the top
 * graphic, climbs to the element that owns it and remembers two things: the object that may be
 * clicked and the selectable being held. Moves go to the held selectable, and a release lets it
 * go, then clicks if the pointer is still over the remembered object. Both are static Refs shared
 * by the whole program, so one pointer is followed at a time.
 */
#include "engine/ui/UiInput.h"

#include "engine/loop/CallbackGuard.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiLayout.h"

#include <iterator>
#include <vector>

namespace engine::ui {
namespace {

bool listens(const Component& component) { return component.alive() && component.isActiveAndEnabled(); }

// The click handlers of object that hear clicks now, in component order.
std::vector<Ref<Component>> clickHandlersOn(const SceneObject& object) {
    std::vector<Ref<Component>> handlers;
    for (const auto& component : object.components())
        if (listens(*component) && dynamic_cast<IPointerClickHandler*>(component.get())) handlers.emplace_back(component.get());
    return handlers;
}

Selectable* selectableOn(const SceneObject& object) {
    for (Selectable* selectable : object.getComponents<Selectable>())
        if (listens(*selectable)) return selectable;
    return nullptr;
}

// The object on or above from that has a click handler, or null.
SceneObject* clickTargetFrom(SceneObject* from) {
    // Climbing lets a graphic without a handler, such as a label inside a button, stand for the
    // element around it.
    for (SceneObject* o = from; o; o = o->parent())
        if (!clickHandlersOn(*o).empty()) return o;
    return nullptr;
}

Selectable* selectableFrom(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent())
        if (Selectable* selectable = selectableOn(*o)) return selectable;
    return nullptr;
}

SceneObject* objectUnder(glm::vec2 point) {
    Graphic* hit = UiInput::raycast(point);
    return hit ? &hit->sceneObject() : nullptr;
}

// A press elsewhere than on the selected element gives up the selection.
void keepSelectionOnlyFor(const Selectable* pressed) {
    EventSystem* events = EventSystem::current();
    if (!events) return;
    // A press on no selectable leaves wanted null, so an existing selection is dropped; pressing
    // the selected element again keeps it.
    const SceneObject* wanted = pressed ? &pressed->sceneObject() : nullptr;
    if (events->currentSelectedGameObject().get() != wanted) events->SetSelectedGameObject(nullptr);
}

void deliverClick(SceneObject& object, const PointerEventData& pointer) {
    for (const Ref<Component>& handler : clickHandlersOn(object)) {
        // An earlier handler may have switched this one off or removed it.
        Component* component = handler.get();
        if (!component || !component->isActiveAndEnabled()) continue;
        CallbackGuard::run(*component, "OnPointerClick",
                           [&] { dynamic_cast<IPointerClickHandler&>(*component).OnPointerClick(pointer); });
    }
}

// Pointer input runs game code; outside a frame it is guarded the same way.
template <class F>
void guarded(const char* what, F&& f) {
    // Without a running engine the input is dropped and the body never runs.
    if (Engine::running()) CallbackGuard::run("UI input", what, f);
}

} // namespace

void UiInput::pointerDown(float x, float y) {
    guarded("pointerDown", [&] {
        const glm::vec2 point{x, y};
        // A second press can arrive with no release between, so the element still held is let go
        // first; otherwise it would never hear its pointerUp.
        if (Selectable* stillHeld = pressedSelectable_.get()) stillHeld->pointerUp(PointerEventData{point});
        pressedSelectable_.reset();
        SceneObject* hit = objectUnder(point);
        Selectable* selectable = selectableFrom(hit);
        keepSelectionOnlyFor(selectable);
        // Set even when the selectable is not interactable: the click is still delivered on
        // release, and the handler decides, as Toggle does by testing isInteractable.
        pressedObject_ = selectable ? &selectable->sceneObject() : clickTargetFrom(hit);
        if (selectable && selectable->isInteractable()) {
            // Stored before the call, so the element is already on record as held while its own
            // pointerDown runs.
            pressedSelectable_ = selectable;
            selectable->pointerDown(PointerEventData{point});
        }
    });
}

void UiInput::pointerMove(float x, float y) {
    guarded("pointerMove", [&] {
        Selectable* held = pressedSelectable_.get();
        // Tested on every move, because the element may stop being interactable while held. The
        // release makes no such test, so a held element is let go either way.
        if (held && held->isInteractable()) held->pointerDrag(PointerEventData{{x, y}});
    });
}

void UiInput::pointerUp(float x, float y) {
    guarded("pointerUp", [&] {
        const PointerEventData pointer{{x, y}};
        if (Selectable* held = pressedSelectable_.get()) held->pointerUp(pointer);
        // Read after the held element's pointerUp, which may run game code; an object removed by
        // it comes back null and gets no click.
        SceneObject* pressed = pressedObject_.get();
        // Both are cleared before the click is delivered, so a press started by a click handler is
        // not wiped afterwards.
        pressedSelectable_.reset();
        pressedObject_.reset();
        // Objects are compared, not graphics: pressing a button's label and releasing on its
        // background both climb to the button, so it is clicked.
        SceneObject* over = clickTargetFrom(objectUnder(pointer.position));
        if (pressed && over == pressed) deliverClick(*pressed, pointer);
    });
}

void UiInput::pointerCancel() {
    guarded("pointerCancel", [&] {
        // The release carries default event data, as a cancel comes with no position.
        if (Selectable* held = pressedSelectable_.get()) held->pointerUp(PointerEventData{});
        pressedSelectable_.reset();
        pressedObject_.reset();
    });
}

bool UiInput::handlesPointerAt(glm::vec2 point) {
    SceneObject* hit = objectUnder(point);
    return selectableFrom(hit) || clickTargetFrom(hit);
}

Graphic* UiInput::raycast(glm::vec2 point) {
    // Engine::current() is used below, so without a running engine nothing is hit and
    // handlesPointerAt answers false.
    if (!Engine::running()) return nullptr;
    const std::vector<Graphic*> drawn = UiDrawOrder::graphics(Engine::current());
    // The list runs back to front, so walking it in reverse meets the top-most graphic first.
    // Graphics that are not raycast targets let the point through to those behind; alpha plays no
    // part.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->screenRect().contains(point)) return *it;
    return nullptr;
}

void UiInput::click(SceneObject& object) {
    guarded("click", [&] {
        const glm::vec2 centre = UiLayout::screenRect(object).center();
        // Only the object itself is searched, not its parents as in a real press.
        Selectable* selectable = selectableOn(object);
        keepSelectionOnlyFor(selectable);
        if (selectable && selectable->isInteractable()) selectable->Select();
        // Delivered whether or not the selectable is interactable, as on a release. The remembered
        // press is left alone, so a pointer held at the time keeps its element.
        deliverClick(object, PointerEventData{centre});
    });
}

} // namespace engine::ui
