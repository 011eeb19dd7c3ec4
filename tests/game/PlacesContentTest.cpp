// The levels' look as the game reads it: every mesh a level draws loads, every texture its
// materials name decodes and lands on texture coordinates, and the scripts that make the models,
// textures and levels write the committed files again, byte for byte.
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kContent = HITCH_CONTENT_DIR;

Json readJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Drawn {
    std::string mesh;
    std::string material;
};

void collectRenderers(const Json& object, std::vector<Drawn>& out) {
    for (const Json& component : object.value("components", Json::array()))
        if (component.value("type", "") == "MeshRenderer") {
            const Json fields = component.value("fields", Json::object());
            out.push_back({fields.value("mesh", "Box"), fields.value("material", "")});
        }
    for (const Json& child : object.value("children", Json::array())) collectRenderers(child, out);
}

// Whether the mesh's texture coordinates spread over a surface: a texture on a mesh without
// them, or with all of them at one point, draws as one flat texel.
bool spreadsTextureCoordinates(const engine::Mesh& mesh) {
    if (mesh.uvs.size() != mesh.positions.size() || mesh.uvs.empty()) return false;
    const auto [low, high] = std::minmax_element(mesh.uvs.begin(), mesh.uvs.end(),
                                                 [](glm::vec2 a, glm::vec2 b) { return a.x + a.y < b.x + b.y; });
    return (high->x + high->y) - (low->x + low->y) > 1e-3f;
}

TEST(PlacesContentTest, EveryMeshAndTextureTheLevelsDrawLoadsAndTexturesLieOnTextureCoordinates) {
    engine::TestWorld world;
    ASSERT_EQ(world.openOffscreenWindow({64, 64}), ""); // textures are read into GL as the game reads them
    engine::MeshLibrary meshes(kContent);
    engine::TextureLibrary textures(kContent);
    std::set<std::string> checked;
    int models = 0;
    for (const auto& entry : fs::directory_iterator(kContent / "templates" / "LEVELS")) {
        std::vector<Drawn> drawn;
        collectRenderers(readJson(entry.path())["object"], drawn);
        for (const Drawn& d : drawn) {
            if (!checked.insert(d.mesh + "|" + d.material).second) continue;
            SCOPED_TRACE(entry.path().filename().string() + ": " + d.mesh + " in " + d.material);
            const engine::Mesh* mesh = meshes.find(d.mesh);
            ASSERT_NE(mesh, nullptr);
            models += d.mesh.starts_with("models/");
            const Json material = readJson(kContent / "materials" / (d.material + ".json"));
            if (!material.contains("textures")) continue;
            EXPECT_NE(textures.find(material["textures"]["_MainTex"].get<std::string>()), nullptr);
            EXPECT_TRUE(spreadsTextureCoordinates(*mesh));
        }
    }
    EXPECT_GT(models, 0) << "the levels draw their props from models";
}

// Models, textures and levels are made by scripts: what is committed is what they write, so a
// hand edit of a generated file, or a script change whose output was not committed, shows here.
TEST(PlacesContentTest, TheScriptsWriteTheCommittedModelsTexturesAndLevelsAgainByteForByte) {
    struct Written {
        const char* out;        // under the folder given to the script
        const char* committed;  // under the content folder
        bool whole;             // the folder holds only what the script writes
    };
    const struct {
        const char* script;
        std::vector<const char*> seeds;  // content files the script adds to, copied in first
        std::vector<Written> compared;
    } cases[] = {
        {"make-models.py", {}, {{"", "models", true}}},
        {"make-textures.py", {}, {{"LEVELS", "textures/LEVELS", true}}},
        {"make-levels.py",
         {"scenes/GamePlay.json", "templates/LEVELS/TestTrack.json"},
         {{"templates/LEVELS", "templates/LEVELS", true}, {"materials/LEVELS", "materials/LEVELS", true},
          {"meshes/LEVELS", "meshes/LEVELS", true},
          {"config", "config", false}, {"scenes", "scenes", false}}},
    };
    const fs::path scripts = kContent.parent_path() / "scripts";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path out = fs::temp_directory_path() / ("hitch-regenerate-" + std::to_string(::getpid()) + "-" + c.script);
        fs::remove_all(out);
        for (const char* seed : c.seeds) {
            fs::create_directories((out / seed).parent_path());
            fs::copy_file(kContent / seed, out / seed);
        }
        const std::string command = "python3 '" + (scripts / c.script).string() + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        for (const Written& w : c.compared) {
            std::set<std::string> written, committed;
            for (const auto& e : fs::directory_iterator(out / w.out)) written.insert(e.path().filename().string());
            for (const auto& e : fs::directory_iterator(kContent / w.committed))
                if (e.is_regular_file() && (w.whole || written.contains(e.path().filename().string())))
                    committed.insert(e.path().filename().string());
            EXPECT_EQ(written, committed) << w.committed;
            for (const std::string& name : written) {
                if (committed.contains(name)) {
                    EXPECT_TRUE(readBytes(out / w.out / name) == readBytes(kContent / w.committed / name))
                        << w.committed << "/" << name << " differs";
                }
            }
        }
        fs::remove_all(out);
    }
}

} // namespace
