// When the renderer hands its draws to the driver: in parts of a few draws on a software
// rasteriser, so its raster threads start on them, and never on a graphics card.
#include "engine/render/RasterHandOff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct HandOffCase {
    const char* name;
    bool software;
    // Draws in each pass of a frame (one pass ends after each).
    std::vector<int> passes;
    int flushes;
};

class RasterHandOffTest : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(RasterHandOffTest, FlushesEachFullPartAndWhatIsLeftAtAPassEnd) {
    const HandOffCase& c = GetParam();
    int flushes = 0;
    RasterHandOff handOff(c.software, [&flushes] { ++flushes; });
    for (int draws : c.passes) {
        for (int i = 0; i < draws; ++i) handOff.drew();
        handOff.passDone();
    }
    EXPECT_EQ(flushes, c.flushes);
}

constexpr int kPart = RasterHandOff::kDrawsPerPart;

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterHandOffTest,
    ::testing::Values(HandOffCase{"CardNeverFlushes", false, {3 * kPart + 1, 5}, 0},
                      // Two full parts and the three draws left over at the pass's end.
                      HandOffCase{"SoftwareFlushesPartsAndTheRest", true, {2 * kPart + 3}, 3},
                      // A pass ending on a full part leaves nothing for its end to flush.
                      HandOffCase{"SoftwareAddsNoEmptyFlush", true, {kPart}, 1},
                      // A pass that drew nothing (a view with no surfaces) flushes nothing.
                      HandOffCase{"SoftwareSkipsEmptyPasses", true, {0, 2, 0}, 1}),
    [](const ::testing::TestParamInfo<HandOffCase>& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace engine
