#pragma once

#include <memory>

namespace engine {

class SceneObject;

// Objects and components removed while game code was running. They are torn down at once
// (onDisable, onDestroy, every Ref empty) but freed only where no game code runs (the end
// of the frame), because the code that removed them, and the engine loop that called it,
// may still be using them.
class Graveyard {
public:
    // Keeps a removed object (its children come separately, after it).
    static void keep(std::unique_ptr<SceneObject> object);
    // The object has removed components still listed; drop them later.
    static void compactLater(SceneObject& object);
    // Frees everything kept.
    static void freeAll();
    static bool empty();
};

} // namespace engine
