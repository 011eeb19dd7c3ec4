// Paths from content and players stay inside their folder: the one resolver's rules, and every
// kind of content refusing a file outside the content folder that would otherwise read fine.
#include "engine/audio/AudioSystem.h"
#include "engine/core/FolderResolver.h"
#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// <root>/content with every kind's folder, and <root>/outside beside it.
class ContentAndOutside {
public:
    // The process id keeps test processes that run side by side out of each other's folders, and
    // clearing the root first removes what a crashed run with the same id left behind. Two of
    // these alive in one process would share a root, and the second would wipe the first.
    ContentAndOutside() : root_(fs::path(::testing::TempDir()) / ("hitch-content-paths-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (const char* kind : {"scenes", "templates", "materials", "meshes", "textures", "fonts", "audio"})
            fs::create_directories(content() / kind);
        // A sibling of content, so that from content/textures the path ../../outside/x climbs
        // twice and lands here.
        fs::create_directories(outside());
    }
    ~ContentAndOutside() {
        // An exception leaving a destructor ends the program, so a failed removal is ignored. The
        // links made by the tests are removed as links, not followed.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // A copy's destructor would delete the folders while the first object still uses them.
    ContentAndOutside(const ContentAndOutside&) = delete;
    ContentAndOutside& operator=(const ContentAndOutside&) = delete;

    fs::path content() const { return root_ / "content"; }
    fs::path outside() const { return root_ / "outside"; }

private:
    fs::path root_;
};

struct ResolverCase {
    const char* relative;
    const char* fault; // empty: the path resolves
};

TEST(FolderResolverTest, RelativePathsInsideResolveAndAllOthersAreRefusedWithTheReason) {
    const ContentAndOutside dirs;
    fs::create_directory_symlink(dirs.outside(), dirs.content() / "textures" / "away");
    // GROUND is never made here, so this link leads to nothing yet, and near/Grid must still
    // resolve. Resolving judges where a path leads, not whether the file is there.
    fs::create_directory_symlink(dirs.content() / "textures" / "GROUND", dirs.content() / "textures" / "near");
    // The names are judged part by part. GROUND/..Grid resolves because "..Grid" is an ordinary
    // name that starts with dots, while in GROUND/../../x the first ".." only returns to textures
    // and the second one leaves it.
    const ResolverCase cases[] = {
        {"GROUND/Grid", ""},
        {"./GROUND/Grid", ""},
        {"near/Grid", ""},
        {"GROUND/..Grid", ""},
        {"", "it is empty"},
        {"/etc/passwd", "it is absolute"},
        {"../../outside/x", "'..' climbs out of the folder"},
        {"GROUND/../../x", "'..' climbs out of the folder"},
        {"away/x", "a link leads out of it"},
    };
    // The same folder without and with a trailing slash. The slash adds an empty last part to the
    // path, which must not change which cases are inside.
    for (const fs::path& folder : {dirs.content() / "textures", fs::path(dirs.content().string() + "/textures/")}) {
        const FolderResolver resolver(folder);
        for (const ResolverCase& c : cases) {
            SCOPED_TRACE(folder.string() + " " + c.relative);
            std::string why;
            const fs::path file = resolver.resolve(c.relative, ".png", why);
            if (std::string(c.fault).empty()) {
                EXPECT_EQ(why, "");
                // Paths compare part by part as written, so this also holds the resolver to
                // returning the folder joined with the given text: "./GROUND/Grid" keeps its dot
                // and "near/Grid" keeps the link's name.
                EXPECT_EQ(file, folder / (std::string(c.relative) + ".png"));
            } else {
                // A refusal gives an empty path, and the reason comes back through the last
                // argument.
                EXPECT_TRUE(file.empty());
                EXPECT_THAT(why, HasSubstr(std::string("'") + c.relative + "' is not a path inside "));
                EXPECT_THAT(why, HasSubstr(c.fault));
            }
        }
    }
    // The length is given because a string built from the bare literal would end at the NUL and
    // hold only "a". The table above has the same limit, since its paths are plain C strings, so
    // this case is checked apart.
    EXPECT_EQ(FolderResolver::outsideFault(std::string("a\0b", 3)), "it holds a NUL character");
}

// One kind of content read through its library: whether the file named by path was read.
struct KindCase {
    // Both the folder's name under content and the suffix of the test's name.
    const char* kind;
    const char* extension;
    // Takes the path without its extension. Each call builds its library or loader anew, so
    // nothing read by an earlier call can answer for a later one.
    std::function<bool(const fs::path& content, const std::string& path)> reads;
};

class ContentKindsTest : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        // Textures are made in a GL context.
        ASSERT_EQ(world.openOffscreenWindow({64, 64}), "");
        const fs::path good = fileOfThisKind();
        ASSERT_FALSE(good.empty());
        // The same bytes go outside and inside under the same name, so a path that is refused can
        // only be refused for where it leads, not for what the file holds.
        fs::copy_file(good, dirs.outside() / ("x" + std::string(GetParam().extension)));
        fs::copy_file(good, dirs.content() / GetParam().kind / ("x" + std::string(GetParam().extension)));
        fs::create_directory_symlink(dirs.outside(), dirs.content() / GetParam().kind / "away");
    }

    // A file of the case's kind that reads well: from the real content, or written here.
    fs::path fileOfThisKind() {
        // A std::string, so that the comparisons below compare the text and not the addresses of
        // two literals.
        const std::string kind = GetParam().kind;
        const fs::path content = HITCH_CONTENT_DIR;
        if (kind == "textures") return content / "textures" / "RENDERCHECK" / "Checker.png";
        if (kind == "meshes") return content / "meshes" / "RENDERCHECK" / "Pyramid.json";
        if (kind == "materials") return content / "materials" / "RENDERCHECK" / "Blue.json";
        if (kind == "audio") return content / "audio" / "click.wav";
        if (kind == "fonts") return FontLibrary::kDefaultFontFile;
        const fs::path file = world.dataDir() / "x.json";
        // The smallest document of each kind: a scene has a list of objects, a template a single
        // one. The stream is a temporary that closes at the end of this statement, so the file is
        // complete before SetUp copies it.
        std::ofstream(file) << (kind == "scenes" ? R"({"objects": [{"name": "X"}]})" : R"({"object": {"name": "X"}})");
        return file;
    }

    TestWorld world;
    ContentAndOutside dirs;
};

TEST_P(ContentKindsTest, APathLeavingTheContentFolderIsRefusedWithOneLogLineAndNothingOutsideIsRead) {
    const KindCase& kind = GetParam();
    // Without this check the refusals below could pass merely because the file never reads at all.
    ASSERT_TRUE(kind.reads(dirs.content(), "x")) << "the same file inside the content folder reads";
    const std::string absolute = (dirs.outside() / "x").string();
    // Each of these reaches the readable copy in outside once the extension is added, by a
    // different way: named in full, by climbing, and through the link made in SetUp.
    const std::pair<std::string, const char*> escapes[] = {
        {absolute, "it is absolute"}, {"../../outside/x", "'..' climbs out of the folder"}, {"away/x", "a link leads out of it"}};
    for (const auto& [path, reason] : escapes) {
        SCOPED_TRACE(path);
        // The log goes on growing through the loop, so each escape is measured against the count
        // just before it.
        const auto before = world.logLinesContaining("is not a path inside");
        EXPECT_FALSE(kind.reads(dirs.content(), path));
        EXPECT_EQ(world.logLinesContaining("is not a path inside"), before + 1);
        // The line must name the path, the kind's own folder and the reason. The path differs in
        // each round, so the count is one even with the earlier rounds' lines in the log.
        EXPECT_EQ(world.logLinesContaining("'" + path + "' is not a path inside " +
                                           (dirs.content() / kind.kind).string() + ": " + reason),
                  1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentKindsTest,
    ::testing::Values(
        KindCase{"scenes", ".json",
                 [](const fs::path& content, const std::string& path) {
                     TypeRegistry types;
                     Resources resources;
                     const SceneLoader loader(types, resources, content);
                     const SceneBuild built = loader.loadScene(path);
                     // The loader hands its error back in the result instead of logging it.
                     // Logging it here lets scenes meet the same rule of one log line as the other
                     // kinds.
                     if (!built) Log::error("{}", built.error);
                     return static_cast<bool>(built);
                 }},
        KindCase{"templates", ".json",
                 [](const fs::path& content, const std::string& path) {
                     TypeRegistry types;
                     Resources resources;
                     const SceneLoader loader(types, resources, content);
                     // The loader is built on the resources and the resources load through the
                     // loader, so this link can only be made once both exist.
                     resources.setLoader(loader);
                     return resources.load(path) != nullptr;
                 }},
        KindCase{"materials", ".json",
                 [](const fs::path& content, const std::string& path) { return MaterialLibrary(content).load(path) != nullptr; }},
        KindCase{"meshes", ".json",
                 [](const fs::path& content, const std::string& path) { return MeshLibrary(content).find(path) != nullptr; }},
        KindCase{"textures", ".png",
                 [](const fs::path& content, const std::string& path) { return TextureLibrary(content).find(path) != nullptr; }},
        KindCase{"fonts", ".ttf",
                 [](const fs::path& content, const std::string& path) { return FontLibrary(content).find(path) != nullptr; }},
        KindCase{"audio", ".wav",
                 [](const fs::path& content, const std::string& path) {
                     // The audio system lives until the end of this statement, so the clip is
                     // compared with null while its owner still exists. The library cases above
                     // rely on the same.
                     return AudioSystem(AudioSystem::Output::Silent, content).clip(path) != nullptr;
                 }}),
    [](const auto& test) { return std::string(test.param.kind); });

TEST(ContentPathFieldsTest, AFontOrSpriteOutsideTheContentFolderIsAFaultWhenTheSceneLoads) {
    TestWorld world;
    // An empty sprite loads although the resolver refuses an empty path, so a field left empty is
    // not a fault. The messages say "the content folder" where the libraries name the kind's
    // folder.
    const struct {
        const char* component;
        const char* fault; // after "<test scene Test>: Canvas/Label: ", or "" when it loads
    } cases[] = {
        {R"({"type": "Text", "fields": {"font": "../../fonts/Evil"}})",
         "Text: font: '../../fonts/Evil' is not a path inside the content folder: '..' climbs out of the folder"},
        {R"({"type": "Text", "fields": {"font": "/usr/share/fonts/truetype/dejavu/DejaVuSans"}})",
         "Text: font: '/usr/share/fonts/truetype/dejavu/DejaVuSans' is not a path inside the content folder: it is absolute"},
        {R"({"type": "Image", "fields": {"sprite": "/tmp/picture"}})",
         "Image: sprite: '/tmp/picture' is not a path inside the content folder: it is absolute"},
        {R"({"type": "Text", "fields": {"font": "MENU/Title"}})", ""},
        {R"({"type": "Image", "fields": {"sprite": ""}})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // The label sits under a canvas so that the error has to give the whole way to it,
        // Canvas/Label. The closing text ends the label's components, the canvas's children and
        // the list of objects, in that order.
        const std::string error = world.loadErrorOf(
            std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)"
                        R"({"name": "Label", "components": [)") + c.component + "]}]}]}");
        EXPECT_EQ(error, std::string(c.fault).empty() ? "" : std::string("<test scene Test>: Canvas/Label: ") + c.fault);
    }
}

} // namespace
} // namespace engine
