// Meshes from glTF models: the nodes of a small file written here (their vertices, several
// primitives in one node, the node's transform left out), the faults a file can have (each
// logged once, the mesh missing), the game's own generated models holding the nodes and sizes
// the templates rely on, and one model drawn in a window.
#include "engine/render/GltfModel.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A model of three nodes under a root node: "Triangle" (one primitive, 16-bit indices),
// "TwoPrimitives" (that triangle and a quad of 8-bit indices), moved by 5 along x, and
// "SameTriangle", a second node of Triangle's mesh.
class SmallModel {
public:
    // Everything here is linked by position: each view() and accessor() call takes the next free
    // index, accessor n reads view n, primitives name accessors, and nodes name meshes. A call
    // added in the middle shifts every number after it, including those the fault cases use to
    // reach into the document.
    SmallModel() {
        const std::vector<float> triangle{0, 0, 0, 1, 0, 0, 0, 1, 0};
        const std::vector<float> quad{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
        view(floats(triangle), 34962);                               // 0: triangle positions
        view(floats({0, 0, 1, 0, 0, 1, 0, 0, 1}), 34962);            // 1: triangle normals
        view(bytesOf(std::vector<uint16_t>{0, 1, 2}), 34963);        // 2: triangle indices
        view(floats(quad), 34962);                                   // 3: quad positions
        view(floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}), 34962);   // 4: quad normals
        view(bytesOf(std::vector<uint8_t>{0, 1, 2, 0, 2, 3}), 34963); // 5: quad indices
        // The component type has to match the element type packed into the view: the uint16_t
        // indices of view 2 go with 5123, the uint8_t indices of view 5 with 5121. The count is in
        // whole elements, so the triangle's nine floats are 3 of VEC3.
        accessor(0, 5126, 3, "VEC3");
        accessor(1, 5126, 3, "VEC3");
        accessor(2, 5123, 3, "SCALAR");
        accessor(3, 5126, 4, "VEC3");
        accessor(4, 5126, 4, "VEC3");
        accessor(5, 5121, 6, "SCALAR");
        const Json trianglePrimitive = {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}};
        const Json quadPrimitive = {{"attributes", {{"POSITION", 3}, {"NORMAL", 4}}}, {"indices", 5}};
        // Both meshes reuse the triangle's accessors, and the quad's indices start again at 0. A
        // reader that joins the primitives of the second mesh therefore has to shift the quad's
        // indices by the triangle's 3 vertices.
        document["meshes"] = Json::array({{{"primitives", {trianglePrimitive}}}, {{"primitives", {trianglePrimitive, quadPrimitive}}}});
        // Children are positions in this same array. Root carries no mesh, which gives the
        // NodeWithoutMesh case a node that exists but can't be drawn.
        document["nodes"] = Json::array({{{"name", "Root"}, {"children", {1, 2, 3}}},
                                         {{"name", "Triangle"}, {"mesh", 0}},
                                         {{"name", "TwoPrimitives"}, {"mesh", 1}, {"translation", {5, 0, 0}}},
                                         {{"name", "SameTriangle"}, {"mesh", 0}}});
        document["scenes"] = Json::array({{{"nodes", {0}}}});
        document["scene"] = 0;
        document["asset"] = {{"version", "2.0"}};
    }

    // Writes <folder>/<name>.gltf and the buffer beside it as <name>.bin.
    void write(const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        // A "buffers" entry set beforehand is kept, which is how a fault case points the model at
        // another file. Otherwise the entry is made here, once the name and the final byte count
        // are known.
        if (!document.contains("buffers"))
            document["buffers"] = Json::array({{{"uri", name + ".bin"}, {"byteLength", data.size()}}});
        // Both streams are temporaries, closed at the end of their statements, so the files are
        // complete on disk when write() returns.
        std::ofstream(folder / (name + ".gltf")) << document.dump(1);
        std::ofstream(folder / (name + ".bin"), std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                                        static_cast<std::streamsize>(data.size()));
    }

    // Public so that a fault case can change the model between construction and write().
    Json document;
    std::vector<unsigned char> data;

private:
    static std::vector<unsigned char> floats(const std::vector<float>& values) { return bytesOf(values); }

    // Copies the values in the machine's own byte order. glTF buffers are little-endian, so the
    // files come out right on little-endian machines.
    template <typename T>
    static std::vector<unsigned char> bytesOf(const std::vector<T>& values) {
        std::vector<unsigned char> out(values.size() * sizeof(T));
        std::memcpy(out.data(), values.data(), out.size());
        return out;
    }

    // Pads to a multiple of 4 before taking the offset, so that floats following short indices
    // stay aligned: view 2 ends at byte 78, two zeros follow, and view 3 starts at 80. The entry
    // has to be added before the payload, because its byteOffset is the size of data at that
    // moment.
    void view(const std::vector<unsigned char>& payload, int target) {
        while (data.size() % 4 != 0) data.push_back(0);
        document["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", data.size()}, {"byteLength", payload.size()}, {"target", target}});
        data.insert(data.end(), payload.begin(), payload.end());
    }

    void accessor(int view, int componentType, int count, const char* type) {
        Json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
        // glTF requires bounds on position accessors. One pair serves every VEC3 here, since all
        // the positions and normals have components of 0 or 1. The comma keeps both assignments
        // under the if.
        if (std::string(type) == "VEC3") a["min"] = {0, 0, 0}, a["max"] = {1, 1, 1};
        document["accessors"].push_back(a);
    }
};

// gtest builds a new fixture for each test, so each one has its own TestWorld, and the exact
// counts of log lines don't carry over from test to test.
class GltfModelTest : public ::testing::Test {
protected:
    // A content folder of the test's own under the world's data directory. It comes into being
    // when a model is first written into models(), which creates the parent folders too.
    fs::path content() const { return world.dataDir() / "content"; }
    fs::path models() const { return content() / "models"; }

    TestWorld world;
};

// TwoPrimitives must come back as one mesh of 3 + 4 = 7 vertices, with the quad's indices 0 1 2 0
// 2 3 shifted by 3 to 3 4 5 3 5 6.
TEST_F(GltfModelTest, NamedNodesReadWithAllTheirPrimitivesInTheNodesOwnSpace) {
    SmallModel().write(models(), "Small");
    MeshLibrary library(content());
    const struct {
        const char* node;
        std::size_t vertices;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"Triangle", 3, {0, 1, 2}},
        {"TwoPrimitives", 7, {0, 1, 2, 3, 4, 5, 3, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const Mesh* mesh = library.find(std::string("models/Small.gltf#") + c.node);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->positions.size(), c.vertices);
        EXPECT_EQ(mesh->indices, c.indices);
        EXPECT_EQ(mesh->uvs.size(), c.vertices) << "a model without texture coordinates gets zeros";
        EXPECT_EQ(mesh->fault(), "");
        // The vertices reach x = 1 in both meshes. Had the translation of TwoPrimitives been
        // applied, its largest x would be 6.
        const float largestX = std::max_element(mesh->positions.begin(), mesh->positions.end(),
                                                [](glm::vec3 a, glm::vec3 b) { return a.x < b.x; })->x;
        EXPECT_EQ(largestX, 1.0f) << "the node's translation is the scene's to give";
    }
    // Compares addresses, not contents. The loop above has already shown that Triangle is found,
    // so equality can't come from two null results.
    EXPECT_EQ(library.find("models/Small.gltf#SameTriangle"), library.find("models/Small.gltf#Triangle"))
        << "nodes of one mesh share it, so the renderer draws them as one batch";
    EXPECT_EQ(world.logLinesContaining("could not be loaded"), 0u);
}

// One way to fail: the mesh name to ask for, a change made to the model before it is written
// (nullptr leaves the model sound), and a piece of the line expected in the log.
struct FaultCase {
    const char* name;
    const char* mesh;
    std::function<void(SmallModel&)> spoil;
    const char* logged;
};

// Uses WithParamInterface because GltfModelTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class GltfFaultTest : public GltfModelTest, public ::testing::WithParamInterface<FaultCase> {};

// Every case gets the same set of files on disk, so cases differ only in the name asked for and in
// what spoil changed.
TEST_P(GltfFaultTest, LeavesTheMeshMissingAndSaysSoOnce) {
    const FaultCase& c = GetParam();
    SmallModel model;
    if (c.spoil) c.spoil(model);
    model.write(models(), "Small");
    // The targets outside the model folder really exist and are sound: this file has the 256 bytes
    // its case declares, and Outside.gltf is a whole model. The cases that reach for them thus
    // fail because of where they lie, not because nothing is there. The content folder must
    // already exist, so the write to models() comes first.
    std::ofstream(content() / "outside.bin") << std::string(256, '\0');
    SmallModel().write(content(), "Outside");
    // The JSON stops in the middle of a value, so it can't be parsed.
    std::ofstream(models() / "Broken.gltf") << R"({"asset": {"version": "2.0"}, "nodes": [{"name": )";
    std::ofstream(models() / "Picture.gltf") << "\x89PNG\r\n\x1a\n not a model";
    // The link points from inside the model folder back to its parent, so models/away/Outside.gltf
    // leads out although its text holds no "..".
    fs::create_directory_symlink(content(), models() / "away");
    MeshLibrary library(content());
    // The second request must fail like the first without logging again, so the counts below stay
    // at 1 after two calls.
    for (int time = 0; time < 2; ++time) EXPECT_EQ(library.find(c.mesh), nullptr);
    EXPECT_EQ(world.logLinesContaining("could not be loaded"), 1u);
    EXPECT_EQ(world.logLinesContaining(c.logged), 1u) << "expected a line with: " << c.logged;
}

// AccessorPastItsBuffer asks for 300 normals of 12 bytes, 3600 in all, from a buffer of 182.
// IndexPastItsPrimitive cuts positions and normals alike to 2, leaving index 2 one too high. It
// asks for TwoPrimitives because the joined mesh would have 2 + 4 = 6 vertices, and a check
// against that total would let the index pass. For the path cases, what follows the first
// "models/" is the path under test, so "models//tmp/Outside.gltf" yields the absolute
// "/tmp/Outside.gltf".
INSTANTIATE_TEST_SUITE_P(
    Faults, GltfFaultTest,
    ::testing::Values(
        FaultCase{"MissingNode", "models/Small.gltf#Wheel", nullptr, "Small.gltf has no node 'Wheel' with a mesh"},
        FaultCase{"NodeWithoutMesh", "models/Small.gltf#Root", nullptr, "has no node 'Root' with a mesh"},
        FaultCase{"MissingFile", "models/Gone.gltf#Triangle", nullptr, "Gone.gltf is missing or outside the model folder"},
        FaultCase{"BrokenFile", "models/Broken.gltf#Triangle", nullptr, "Broken.gltf is not a glTF file that can be read"},
        FaultCase{"NotGltf", "models/Picture.gltf#Triangle", nullptr, "Picture.gltf is not a glTF file that can be read"},
        FaultCase{"OtherExtension", "models/Small.bin#Triangle", nullptr, "'Small.bin' is not a .gltf file"},
        FaultCase{"PathOutOfTheFolder", "models/../Outside.gltf#Triangle", nullptr,
                  "'../Outside.gltf' is not a path inside"},
        FaultCase{"AbsolutePath", "models//tmp/Outside.gltf#Triangle", nullptr, "'/tmp/Outside.gltf' is not a path inside"},
        FaultCase{"LinkOutOfTheFolder", "models/away/Outside.gltf#Triangle", nullptr, "a link leads out of it"},
        FaultCase{"BufferOutOfTheFolder", "models/Small.gltf#Triangle",
                  [](SmallModel& m) { m.document["buffers"] = Json::array({{{"uri", "../outside.bin"}, {"byteLength", 256}}}); },
                  "File not found : ../outside.bin"},
        FaultCase{"AccessorPastItsBuffer", "models/Small.gltf#Triangle",
                  [](SmallModel& m) { m.document["accessors"][1]["count"] = 300; }, "Small.gltf"},
        FaultCase{"IndexPastItsPrimitive", "models/Small.gltf#TwoPrimitives",
                  [](SmallModel& m) { m.document["accessors"][0]["count"] = 2, m.document["accessors"][1]["count"] = 2; },
                  "an index is past its primitive's 2 vertices"},
        FaultCase{"NoNormals", "models/Small.gltf#Triangle",
                  [](SmallModel& m) { m.document["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); },
                  "node 'Triangle': a primitive has no NORMAL"},
        FaultCase{"NotTriangles", "models/Small.gltf#Triangle",
                  [](SmallModel& m) { m.document["meshes"][0]["primitives"][0]["mode"] = 1; },
                  "node 'Triangle': a primitive is not made of triangles"}),
    [](const auto& test) { return std::string(test.param.name); });

// The templates draw these nodes with the transforms their boxes and cylinders had: vehicle
// parts in the vehicle's space, wheel parts within the unit cylinder, cargo within the unit cube.
TEST(GeneratedModelsTest, HoldTheNodesTheTemplatesDrawWithinTheSpaceEachIsPlacedIn) {
    TestWorld world;
    MeshLibrary library(HITCH_CONTENT_DIR);
    // Half the side of a unit cube centred on the origin, since bounds are compared with absolute
    // coordinates.
    const glm::vec3 unit(0.5f);
    // Each bound is a half extent per axis: 1.5 across allows x from -1.5 to 1.5. A file is listed
    // again where its nodes are placed in a different space, as wheels are.
    const struct {
        const char* file;
        std::vector<const char*> nodes;
        glm::vec3 bound;
    } cases[] = {
        {"Tractor_01", {"Cab", "Glass", "Lights", "Bumper", "Mirrors", "FifthWheel", "Chassis"}, glm::vec3(1.5f, 3.5f, 3.5f)},
        {"Trailer_01", {"Deck", "Rails", "Chassis", "Kingpin", "Lights"}, glm::vec3(1.5f, 2.5f, 5.1f)},
        {"Tractor_01", {"WheelFL_Tyre", "WheelFL_Rim", "WheelRR_Tyre", "WheelRR_Rim"}, unit * 1.0f},
        {"Trailer_01", {"WheelML_Tyre", "WheelRR_Rim"}, unit * 1.0f},
        {"Van_01", {"Body", "Nose", "Glass", "Lights", "Bumpers", "Mirrors"}, glm::vec3(1.2f, 1.6f, 2.5f)},
        {"Pickup_01", {"Body", "Cab", "Bed", "Glass", "Lights", "Bumpers", "Mirrors"}, glm::vec3(1.2f, 1.8f, 2.8f)},
        {"Offroader_01", {"Body", "Roof", "Glass", "Lights", "Bumpers", "Mirrors"}, glm::vec3(1.2f, 1.8f, 2.3f)},
        {"BoxTruck_01", {"Box", "Cab", "Chassis", "Glass", "Lights", "Bumpers", "Mirrors"}, glm::vec3(1.5f, 3.3f, 3.6f)},
        {"Offroader_01", {"Spare_Tyre", "WheelFL_Tyre", "WheelRR_Rim"}, unit * 1.0f},
        {"Cargo", {"Crate", "Pallet", "Barrel"}, unit},
        // Bushes and rocks take the unit spheres' places, a little rougher; houses and barns
        // stand on the unit square, walls to 1 and their roofs above.
        {"Props", {"Bush", "Rock_1", "Rock_2", "Rock_3", "Crate"}, glm::vec3(0.7f, 0.55f, 0.7f)},
        {"Props", {"HouseWalls", "HouseRoof", "HouseWindows", "HouseDoor", "BarnWalls", "BarnRoof", "BarnDoor"},
         glm::vec3(0.58f, 1.65f, 0.58f)},
    };
    for (const auto& c : cases)
        for (const char* node : c.nodes) {
            const std::string name = std::string("models/") + c.file + ".gltf#" + node;
            SCOPED_TRACE(name);
            const Mesh* mesh = library.find(name);
            ASSERT_NE(mesh, nullptr);
            // A plain box takes 6 faces of 2 triangles, 36 indices.
            EXPECT_GT(mesh->indices.size(), 36u) << "more than a box";
            // ASSERT ends the test at the first vertex out of bounds, rather than reporting every
            // one of them. The 1e-4 leaves room for float rounding.
            for (glm::vec3 p : mesh->positions)
                ASSERT_TRUE(glm::all(glm::lessThanEqual(glm::abs(p), c.bound + 1e-4f))) << p.x << " " << p.y << " " << p.z;
        }
}

TEST(GltfCaptureTest, AModelNodeDrawsInItsRenderersMaterialInAWindow) {
    TestWorld::Options options;
    options.contentDir = HITCH_CONTENT_DIR;
    TestWorld world(options);
    ASSERT_EQ(world.openOffscreenWindow({320, 240}), "") << "the offscreen window did not open";
    world.sceneFromJson(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0.8, -3.2], "rotation": [12, 0, 0]}, "components": [{"type": "Camera"}]},
        {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "Light"}]},
        {"name": "Crate", "transform": {"rotation": [0, 30, 0], "scale": [1.5, 1.5, 1.5]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/Cargo.gltf#Crate", "material": "CARS/Cargo"}}]}]})");
    world.step(3);
    const ScreenCapture capture = world.engine().get<RenderSystem>()->captureFrame();
    int brown = 0;
    int magenta = 0;
    for (int y = 0; y < capture.size.y; ++y)
        for (int x = 0; x < capture.size.x; ++x) {
            const glm::u8vec4 p = capture.pixel(x, y);
            // Brown is judged by the order of the channels, red well above green and green above
            // blue, so shading may darken it. Magenta has to match exactly.
            if (p.r > p.g + 20 && p.g > p.b + 15) ++brown;
            if (p.r == 255 && p.g == 0 && p.b == 255) ++magenta;
        }
    // An eighth of the 76800 pixels, which is 9600.
    EXPECT_GT(brown, 320 * 240 / 8) << "the crate fills the middle of the view";
    EXPECT_EQ(magenta, 0);
    EXPECT_FALSE(world.engine().findFirst<MeshRenderer>()->drawsStandIn);
    EXPECT_EQ(world.logLinesContaining("could not be loaded"), 0u);
}

} // namespace
} // namespace engine
