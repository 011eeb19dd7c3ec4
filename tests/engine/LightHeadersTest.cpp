// The headers every component and every user of the engine include stay light: they must
// not pull in the JSON library, SQLite or the rest of the engine. Checked when this compiles.
#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#ifdef SQLITE_VERSION
#error "the engine's common headers must not include SQLite"
#endif

#include <gtest/gtest.h>

namespace engine {
class SceneManager;
class KeyValueStore;
} // namespace engine

namespace {

template <class T>
constexpr bool isComplete = requires { sizeof(T); };

TEST(LightHeadersTest, CommonHeadersDeclareWhatTheyNameWithoutDefiningIt) {
    static_assert(!isComplete<engine::SceneManager>, "a common header defines SceneManager");
    static_assert(!isComplete<engine::KeyValueStore>, "a common header defines KeyValueStore");
    static_assert(!isComplete<nlohmann::json>, "a common header includes the whole JSON library");
    SUCCEED();
}

} // namespace
