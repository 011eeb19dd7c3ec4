// How a view's surfaces become draws: surfaces alike share a batch drawn as instances, and
// batches go front to back within their program and material.
#include "engine/render/DrawQueue.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Stand-ins for the things a surface is drawn with: only their identities matter.
struct Things {
    int boxMesh = 0, wheelMesh = 0;
    int paint = 0, rubber = 0;
};

DrawQueue::Instance at(float x) { return {glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, 0)), glm::mat3(1.0f)}; }

float xOf(const DrawQueue::Instance& instance) { return instance.model[3].x; }

class DrawQueueTest : public ::testing::Test {
protected:
    DrawQueue::Key key(const int& mesh, const int& material, unsigned program = 0) const {
        DrawQueue::Key k;
        k.program = program;
        k.mesh = &mesh;
        k.material = &material;
        return k;
    }
    // The x of each batch's instances, batch by batch in drawing order.
    std::vector<std::vector<float>> drawn() const {
        std::vector<std::vector<float>> out;
        for (const DrawQueue::Batch& batch : queue.batches()) {
            out.emplace_back();
            for (std::size_t i = 0; i < batch.count; ++i) out.back().push_back(xOf(queue.instances()[batch.first + i]));
        }
        return out;
    }

    Things t;
    DrawQueue queue;
};

TEST_F(DrawQueueTest, SameMeshAndMaterialShareOneBatchNearestFirst) {
    queue.add(key(t.wheelMesh, t.rubber), 9.0f, at(1));
    queue.add(key(t.wheelMesh, t.rubber), 3.0f, at(2));
    queue.add(key(t.wheelMesh, t.rubber), 6.0f, at(3));
    queue.build();
    ASSERT_EQ(queue.batches().size(), 1u);
    EXPECT_EQ(queue.batches()[0].depth, 3.0f);
    EXPECT_EQ(drawn(), (std::vector<std::vector<float>>{{2, 3, 1}}));
}

TEST_F(DrawQueueTest, AnyDifferenceInWhatIsDrawnMakesAnotherBatch) {
    DrawQueue::Key textured = key(t.boxMesh, t.paint);
    textured.texture = &t.rubber;
    DrawQueue::Key alone = key(t.boxMesh, t.paint);
    alone.alone = &t.wheelMesh;
    DrawQueue::Key standIn = key(t.boxMesh, t.paint);
    standIn.standIn = true;
    const std::vector<DrawQueue::Key> keys{key(t.boxMesh, t.paint), key(t.boxMesh, t.rubber), key(t.wheelMesh, t.paint),
                                           key(t.boxMesh, t.paint, 2), textured, alone, standIn};
    for (std::size_t i = 0; i < keys.size(); ++i) queue.add(keys[i], 1.0f, at(static_cast<float>(i)));
    queue.build();
    EXPECT_EQ(queue.batches().size(), keys.size());
    for (const DrawQueue::Batch& batch : queue.batches()) EXPECT_EQ(batch.count, 1u);
}

TEST_F(DrawQueueTest, BatchesGoFrontToBackWithinTheirProgramAndMaterial) {
    // Program first (1 after 0), then material in the order first met, then depth.
    queue.add(key(t.boxMesh, t.paint, 1), 1.0f, at(1));
    queue.add(key(t.boxMesh, t.rubber), 8.0f, at(2));
    queue.add(key(t.wheelMesh, t.paint), 5.0f, at(3));
    queue.add(key(t.boxMesh, t.paint), 7.0f, at(4));
    queue.add(key(t.wheelMesh, t.rubber), 2.0f, at(5));
    queue.build();
    EXPECT_EQ(drawn(), (std::vector<std::vector<float>>{{5}, {2}, {3}, {4}, {1}}));
}

TEST_F(DrawQueueTest, EqualDepthsKeepTheOrderAddedAndAClearedQueueStartsAfresh) {
    queue.add(key(t.boxMesh, t.paint), 4.0f, at(1));
    queue.build();
    queue.clear();
    for (float x : {1.0f, 2.0f, 3.0f}) queue.add(key(t.boxMesh, t.paint), 4.0f, at(x));
    queue.add(key(t.wheelMesh, t.paint), 4.0f, at(4));
    queue.build();
    EXPECT_EQ(drawn(), (std::vector<std::vector<float>>{{1, 2, 3}, {4}}));
}

// A shadow map is kept while its casters' description stays the same: any change to what
// would be drawn must change it, and the same surfaces added again must not.
TEST_F(DrawQueueTest, ADescriptionChangesExactlyWhenWhatIsDrawnChanges) {
    struct Case {
        const char* name;
        std::vector<std::pair<const int*, float>> surfaces; // mesh and x of each, box meshes painted
        bool same;
    };
    const std::vector<std::pair<const int*, float>> scene{{&t.boxMesh, 1.0f}, {&t.wheelMesh, 2.0f}, {&t.boxMesh, 3.0f}};
    const std::vector<Case> cases{
        {"the same again", scene, true},
        {"added in another order", {scene[2], scene[1], scene[0]}, true},
        {"one moved a little", {scene[0], scene[1], {&t.boxMesh, 3.001f}}, false},
        {"one of another mesh", {scene[0], {&t.boxMesh, 2.0f}, scene[2]}, false},
        {"one fewer", {scene[0], scene[1]}, false},
        {"nothing", {}, false},
    };
    const auto describe = [this](const std::vector<std::pair<const int*, float>>& surfaces) {
        queue.clear();
        // Depth follows x, so the order added does not change the order drawn.
        for (const auto& [mesh, x] : surfaces) queue.add(key(*mesh, t.paint), x, at(x));
        queue.build();
        std::vector<std::byte> bytes;
        queue.describe(bytes);
        return bytes;
    };
    const std::vector<std::byte> first = describe(scene);
    for (const Case& c : cases) EXPECT_EQ(describe(c.surfaces) == first, c.same) << c.name;
}

} // namespace
} // namespace engine
