// What a scene owns: removing and moving whole trees, and the order objects are listed in.
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts its removals, and may remove another object on the spot while it is being removed.
class RemovalWatcher : public Component {
public:
    static inline std::map<std::string, int> removals;
    Ref<SceneObject> alsoRemove;

    void onDisable() override { removeOther(); }
    void onDestroy() override {
        ++removals[sceneObject().name()];
        removeOther();
    }

private:
    void removeOther() {
        if (SceneObject* other = alsoRemove.get()) Engine::current().destroyImmediate(*other);
    }
};

std::vector<std::string> pathsOf(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> paths;
    for (const SceneObject* o : objects) paths.push_back(o->path());
    return paths;
}

// Four top-level trees of 1 + 5 + 25 objects, every object named uniquely, so each one can be
// looked up by its path.
class SceneTreeTest : public ::testing::Test {
protected:
    SceneTreeTest() {
        for (int top = 0; top < 4; ++top) {
            SceneObject& root = add("T" + std::to_string(top), nullptr);
            for (int middle = 0; middle < 5; ++middle) {
                SceneObject& branch = add(root.name() + "M" + std::to_string(middle), &root);
                for (int leaf = 0; leaf < 5; ++leaf) add(branch.name() + "L" + std::to_string(leaf), &branch);
            }
        }
        RemovalWatcher::removals.clear();
    }

    SceneObject& add(std::string name, SceneObject* parent) {
        SceneObject& o = scene.createObject(std::move(name), parent);
        authored.push_back(o.path());
        objects[o.path()] = Ref<SceneObject>(o);
        return o;
    }

    // Every object not under one of the left-out paths is alive, findable by its path in
    // where, and listed in authored order; with gone, every object under them reads as removed.
    void expectHolds(const Scene& where, const std::vector<std::string>& leftOut, bool gone) {
        const auto isLeftOut = [&](const std::string& path) {
            for (const std::string& r : leftOut)
                if (path == r || path.starts_with(r + "/")) return true;
            return false;
        };
        std::vector<std::string> expected;
        for (const std::string& path : authored) {
            SCOPED_TRACE(path);
            if (isLeftOut(path)) {
                if (gone) {
                    EXPECT_FALSE(objects[path]);
                }
                continue;
            }
            expected.push_back(path);
            ASSERT_TRUE(objects[path]);
            EXPECT_EQ(where.find(path), objects[path].get());
        }
        EXPECT_EQ(pathsOf(where.allObjects()), expected);
        EXPECT_EQ(where.objectCount(), expected.size());
    }

    TestWorld world;
    Scene& scene = world.emptyScene();
    std::vector<std::string> authored;
    std::map<std::string, Ref<SceneObject>> objects;
};

TEST_F(SceneTreeTest, DestroyingSubtreesLeavesEveryOtherObjectIntact) {
    std::vector<std::string> removed;
    // A middle branch, a single leaf, a whole top-level tree, then the first and the last
    // object ever made: each removal reshuffles the scene's own list differently.
    for (const char* path : {"T1/T1M2", "T2/T2M4/T2M4L4", "T0", "T3/T3M0", "T3/T3M4/T3M4L0"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(objects[path]);
        scene.destroyObject(*objects[path]);
        removed.push_back(path);
        expectHolds(scene, removed, true);
    }
    SceneObject& late = scene.createObject("Late", objects["T1"].get());
    EXPECT_EQ(objects["T1"]->child(objects["T1"]->childCount() - 1), &late) << "a new child comes last";
    EXPECT_EQ(pathsOf(scene.allObjects()).back(), "T3/T3M4/T3M4L4");
}

TEST_F(SceneTreeTest, MovedTreeIsFoundInItsNewSceneAndCanBeRemovedThere) {
    Scene& other = world.emptyScene("Other");
    other.createObject("Resident");
    scene.moveObjectTo(*objects["T1"], other);

    expectHolds(scene, {"T1"}, false);
    EXPECT_EQ(other.objectCount(), 32u);
    EXPECT_EQ(other.roots().back(), objects["T1"].get());
    EXPECT_EQ(other.find("T1/T1M3/T1M3L2"), objects["T1/T1M3/T1M3L2"].get());
    EXPECT_EQ(&objects["T1/T1M3/T1M3L2"]->scene(), &other);

    other.destroyObject(*objects["T1/T1M3"]);
    EXPECT_FALSE(objects["T1/T1M3/T1M3L2"]);
    EXPECT_EQ(other.objectCount(), 26u);
    EXPECT_NE(other.find("Resident"), nullptr);
    scene.moveObjectTo(*other.find("Resident"), other);
    EXPECT_NE(other.find("Resident"), nullptr) << "another scene's object is not this scene's to move";
    expectHolds(scene, {"T1"}, false);
}

TEST_F(SceneTreeTest, RemovalCallbacksThatRemovePartOfTheSameTreeAgain) {
    // Root's watcher removes its middle branch on the spot, that branch's watcher the root.
    SceneObject& root = *objects["T2"];
    SceneObject& branch = *objects["T2/T2M1"];
    root.addComponent<RemovalWatcher>().alsoRemove = branch;
    branch.addComponent<RemovalWatcher>().alsoRemove = root;
    objects["T2/T2M1/T2M1L0"]->addComponent<RemovalWatcher>();

    scene.destroyObject(root);
    EXPECT_EQ(RemovalWatcher::removals, (std::map<std::string, int>{{"T2", 1}, {"T2M1", 1}, {"T2M1L0", 1}}));
    expectHolds(scene, {"T2"}, true);
}

} // namespace
