// The crates Trailer_01 carries stand clear of its side rails. A crate whose side lies on a
// rail keeps a resting contact with it on every step of a standing trailer, which costs the
// physics of every rig in a level and buys nothing.
#include "GameWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace {

class TrailerLoadTest : public game::testing::GameWorldTest {};

// Half the width of a part's box collider, scale included.
float halfWidth(const engine::SceneObject& part) {
    return 0.5f * part.getComponent<engine::BoxCollider>()->size().x * std::abs(part.transform().localScale().x);
}

TEST_F(TrailerLoadTest, EveryCrateClearsBothSideRailsByACentimetre) {
    const engine::SceneObject* trailer = world.engine().resources().load("CARS/Trailer_01");
    ASSERT_NE(trailer, nullptr);
    const engine::SceneObject* cargo = trailer->find("CARGO");
    ASSERT_NE(cargo, nullptr);
    for (const char* side : {"RAILS/LEFT", "RAILS/RIGHT"}) {
        const engine::SceneObject* rail = trailer->find(side);
        ASSERT_NE(rail, nullptr) << side;
        const float innerFace = std::abs(rail->transform().localPosition().x) - halfWidth(*rail);
        for (std::size_t i = 0; i < cargo->childCount(); ++i) {
            const engine::SceneObject& crate = *cargo->child(i);
            const float outerFace = std::abs(crate.transform().localPosition().x) + halfWidth(crate);
            EXPECT_LE(outerFace, innerFace - 0.01f) << crate.name() << " against " << side;
        }
    }
}

} // namespace
