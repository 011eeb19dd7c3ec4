// "The first live component of a type": an index, kept as activity changes.
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Follows which Manager findFirst returns while objects are switched off and on, components are
// destroyed and scenes are unloaded. A component counts while its object is active in a live
// scene, whether or not it is enabled itself. Among several, the order is by time spent live, not
// by creation.
class Manager : public Component {};
class Other : public Component {};

class ComponentLookupTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(ComponentLookupTest, FollowsActivityRemovalAndEnabling) {
    Scene& scene = world.emptyScene();
    EXPECT_EQ(world.engine().findFirst<Manager>(), nullptr);
    SceneObject& a = scene.createObject("A");
    Manager& first = a.addComponent<Manager>();
    Manager& second = scene.createObject("B").addComponent<Manager>();
    scene.createObject("C").addComponent<Other>();
    EXPECT_EQ(world.engine().findFirst<Manager>(), &first);

    first.enabled(false);
    EXPECT_EQ(world.engine().findFirst<Manager>(), &first) << "a disabled component on an active object counts";

    a.setActive(false);
    EXPECT_EQ(world.engine().findFirst<Manager>(), &second) << "an inactive object's components do not";
    // Waking puts first behind second, although it was created earlier.
    a.setActive(true);
    EXPECT_EQ(world.engine().findFirst<Manager>(), &second) << "the one live longest comes first";

    // Removes a whole object; the next removal takes only the component, so both ways out of the
    // index are covered.
    world.engine().destroyImmediate(second.sceneObject());
    EXPECT_EQ(world.engine().findFirst<Manager>(), &first);
    world.engine().destroyImmediate(first);
    EXPECT_EQ(world.engine().findFirst<Manager>(), nullptr);
}

TEST_F(ComponentLookupTest, NeverFindsAComponentOnAnInactiveObjectUntilItWakes) {
    Scene& scene = world.emptyScene();
    SceneObject& holder = scene.createObject("Holder");
    holder.setActive(false);
    // The child is not switched off itself; its inactive parent keeps it out, and waking the
    // parent is enough to bring it in.
    Manager& asleep = scene.createObject("Child", &holder).addComponent<Manager>();
    EXPECT_EQ(world.engine().findFirst<Manager>(), nullptr);
    holder.setActive(true);
    EXPECT_EQ(world.engine().findFirst<Manager>(), &asleep);
}

TEST_F(ComponentLookupTest, ScenesThatAreNotLiveAndUnloadedScenesHoldNone) {
    // Like a template holder or a scene still being built: never live.
    Scene building("Building");
    building.createObject("M").addComponent<Manager>();
    EXPECT_EQ(world.engine().findFirst<Manager>(), nullptr);
    Scene& scene = world.emptyScene("Level");
    scene.createObject("M").addComponent<Manager>();
    // Without this check, the null after unloading could also mean that the component was never
    // found.
    ASSERT_NE(world.engine().findFirst<Manager>(), nullptr);
    world.engine().scenes().unloadAll();
    EXPECT_EQ(world.engine().findFirst<Manager>(), nullptr);
}

} // namespace
