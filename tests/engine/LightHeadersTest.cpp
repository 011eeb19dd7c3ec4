// The headers every component and every user of the engine include stay light: they must
// not pull in the JSON library or the rest of the engine. Checked when this file compiles.
#include "engine/loop/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "Engine.h, Component.h and SceneObject.h must not include the JSON header"
#endif
#ifdef SQLITE_VERSION
#error "Engine.h must not include SQLite"
#endif

#include <gtest/gtest.h>

#include <type_traits>

namespace engine {
class SceneManager;
class KeyValueStore;
} // namespace engine

namespace {

template <class T>
constexpr bool isComplete = requires { sizeof(T); };

TEST(LightHeadersTest, EngineHeaderDeclaresItsPartsWithoutDefiningThem) {
    static_assert(!isComplete<engine::SceneManager>, "Engine.h defines SceneManager");
    static_assert(!isComplete<engine::KeyValueStore>, "Engine.h defines KeyValueStore");
    SUCCEED();
}

} // namespace
