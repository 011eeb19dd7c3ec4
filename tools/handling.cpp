// hitch_handling: drives every vehicle model of content/templates/CARS, and the tractor with
// its trailer, through the handling figures a player notices, and prints each figure with
// its target. Exit status 1 when a figure misses its target.
//
//   hitch_handling [--substep 0.005] [--only Van_01]
#include "engine/core/Time.h"
#include "packages/wheels/WheelController.h"
#include "packages/wheels/TrailerBrake.h"
#include "tests/game/RigScene.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using game::testing::RigPlacement;
using game::testing::RigWorld;

// Multiply by it to turn km/h into m/s, divide to go back: 60 km/h is 16.67 m/s.
constexpr float kKmh = 1.0f / 3.6f;

// One row of the report: what to build and the bands its figures must fall in. The flags truck and
// laden only choose target bands in figuresOf(); trailer changes what is built.
struct Model {
    const char* name;    // as the report prints it
    const char* vehicle; // the template
    bool trailer;
    bool truck;
    bool laden; // a loaded truck: it leans and lifts an inner wheel before it slides
    // As a fraction: 0.18 is a rise of 18 m over 100 m.
    float slopeGrade; // the grade it must hold and pull away on
    float toSixtyLow, toSixtyHigh;
    float topLow, topHigh; // km/h
    // The van's 14 m ask for 13.89^2 / (2 * 14) = 6.9 m/s^2 of mean braking, about 0.7 g.
    float stopAtMost;      // metres from 50 km/h
};

// The rows are filled by position, so a field added in the middle of Model has to be added at the
// same place in each row. Rig is the Tractor_01 template again, with its trailer.
const std::vector<Model> kModels{
    {"Van_01", "Van_01", false, false, false, 0.18f, 5.0f, 8.0f, 140.0f, 160.0f, 14.0f},
    {"Pickup_01", "Pickup_01", false, false, false, 0.18f, 5.0f, 9.0f, 140.0f, 170.0f, 16.0f},
    {"Offroader_01", "Offroader_01", false, false, false, 0.18f, 6.0f, 10.0f, 130.0f, 160.0f, 16.0f},
    {"BoxTruck_01", "BoxTruck_01", false, true, true, 0.18f, 8.0f, 14.0f, 90.0f, 110.0f, 20.0f},
    {"Tractor_01", "Tractor_01", false, true, false, 0.18f, 8.0f, 12.0f, 90.0f, 110.0f, 20.0f},
    {"Rig", "Tractor_01", true, true, true, 0.12f, 20.0f, 30.0f, 85.0f, 90.0f, 20.0f},
};

struct Figure {
    std::string what;
    float value;
    std::string unit;
    float low, high;
    // Both ends of the band pass. A NaN fails both comparisons and so counts as a miss.
    bool pass() const { return value >= low && value <= high; }
};

// Seconds. main() sets it before the first world is built; worstSlopeCreep() goes by its own three
// rates instead.
float substep = 0.005f;

RigPlacement placementOf(const Model& m, float grade = 0.0f, float heading = 0.0f, float kerb = 0.0f) {
    RigPlacement p;
    p.grade = grade;
    p.heading = heading;
    p.trailer = m.trailer;
    p.model = m.vehicle;
    p.kerb = kerb;
    return p;
}

// The distance between start and end, not the path: swaying that returns to its place counts for
// nothing. With a trailer it is the larger of the two, so a trailer that swings while the tractor
// stands still shows up.
float movedOver(RigWorld& rig, float seconds) {
    const glm::vec3 start = rig.tractor->transform().position();
    const glm::vec3 trailerStart = rig.trailer ? rig.trailer->transform().position() : glm::vec3(0.0f);
    rig.world.stepSeconds(seconds);
    float moved = glm::length(rig.tractor->transform().position() - start);
    if (rig.trailer) moved = std::max(moved, glm::length(rig.trailer->transform().position() - trailerStart));
    return moved;
}

float restCreep(const Model& m) {
    RigWorld rig(placementOf(m), substep);
    // Lets the vehicle settle on its springs first, so that the drop at the start is not taken for
    // creep.
    rig.world.stepSeconds(2.0f);
    return movedOver(rig, 10.0f);
}

// Nine runs, three substep lengths by three headings on the slope, and the worst one counts: a
// hold that works at just one rate or facing one way does not pass.
float worstSlopeCreep(const Model& m) {
    float worst = 0.0f;
    for (float rate : {0.01f, 0.005f, 0.0025f})
        for (float heading : {0.0f, 180.0f, 90.0f}) {
            RigWorld rig(placementOf(m, m.slopeGrade, heading), rate);
            rig.hold(0.0f, true);
            rig.world.stepSeconds(2.0f);
            const float moved = movedOver(rig, 10.0f);
            // Being set is enough, whatever the value; it prints the single runs behind the worst
            // one.
            if (std::getenv("HANDLING_DETAIL")) fmt::print("    hold at {} s substeps facing {}: {:.2f} cm\n", rate, heading, moved * 100.0f);
            worst = std::max(worst, moved);
        }
    return worst;
}

// Waits for the tractor's body alone. If it stays awake the wait ends after 30 s, and a time of
// that length misses the 5 s target without special handling.
float sleepTime(const Model& m) {
    RigWorld rig(placementOf(m), substep);
    const float start = engine::Time::time();
    rig.world.stepUntil([&] { return rig.tractorBody->IsSleeping(); }, 30.0f);
    return engine::Time::time() - start;
}

// Full lock one way and the other at a standstill, no throttle.
float steerAtRest(const Model& m) {
    RigWorld rig(placementOf(m), substep);
    rig.world.stepSeconds(2.0f);
    const glm::vec3 start = rig.tractor->transform().position();
    // Full lock to each side, then back to the middle, 2 s each. The distance is taken once at the
    // end, over all three.
    for (float side : {1.0f, -1.0f, 0.0f}) {
        rig.hold(0.0f, false, side);
        rig.world.stepSeconds(2.0f);
    }
    return glm::length(rig.tractor->transform().position() - start);
}

float pullAway(const Model& m) {
    RigWorld rig(placementOf(m, m.slopeGrade), substep);
    rig.hold(0.0f, true);
    rig.world.stepSeconds(2.0f);
    rig.hold(1.0f, false);
    const glm::vec3 start = rig.tractor->transform().position();
    rig.world.stepSeconds(10.0f);
    // Signed, along the direction the vehicle faces: rolling back down the slope gives a negative
    // figure, which misses the target where a plain distance could have passed.
    return glm::dot(rig.tractor->transform().position() - start, rig.tractor->transform().forward());
}

// 0-60 km/h, the top speed at full throttle, the stop from 50 km/h.
void straightLine(const Model& m, float& toSixty, float& top, float& stop) {
    {
    // Lives in a block of its own, so this world is gone before the second one is built.
    RigWorld rig(placementOf(m), substep);
    rig.world.stepSeconds(2.0f);
    rig.hold(1.0f, false);
    const float start = engine::Time::time();
    // 999 stands for never reaching 60 km/h within 90 s and lies above each model's band.
    toSixty = rig.world.stepUntil([&] { return rig.forwardSpeed() >= 60.0f * kKmh; }, 90.0f) ? engine::Time::time() - start
                                                                                              : 999.0f;
    // Top speed: where it gains less than 0.5 km/h in 5 s.
    for (float before = -1.0f; rig.forwardSpeed() - before > 0.5f * kKmh && engine::Time::time() - start < 170.0f;) {
        // Starting from -1 lets the loop run at least once even for a vehicle that stands still.
        // The 170 s limit counts from the start of the run, the sprint to 60 km/h included.
        before = rig.forwardSpeed();
        rig.world.stepSeconds(5.0f);
    }
    top = rig.forwardSpeed() / kKmh;
    }

    // A new run from standstill, so that the braking starts near 50 km/h and not from the top
    // speed just reached.
    RigWorld again(placementOf(m), substep);
    again.world.stepSeconds(2.0f);
    again.hold(1.0f, false);
    again.world.stepUntil([&] { return again.forwardSpeed() >= 50.0f * kKmh; }, 90.0f);
    again.hold(0.0f, true);
    const glm::vec3 from = again.tractor->transform().position();
    // Ends at 0.05 m/s instead of waiting for an exact zero, which a vehicle still rocking on its
    // springs may not show.
    again.world.stepUntil([&] { return again.forwardSpeed() < 0.05f; }, 30.0f);
    stop = glm::length(again.tractor->transform().position() - from);
}

// Asks for the wheels by the tractor's body, so the ride and kerb figures are about the tractor.
std::vector<wheels::WheelController*> wheelsOf(const RigWorld& rig) { return wheels::wheelsOf(*rig.tractorBody); }

// The ride frequency from the springs' deflection at rest (a linear spring: ω² = g / δ) and
// the share of travel the wheels can still droop.
void ride(const Model& m, float& frequency, float& droop) {
    RigWorld rig(placementOf(m), substep);
    rig.world.stepSeconds(4.0f);
    float deflection = 0.0f, share = 0.0f;
    const auto wheels = wheelsOf(rig);
    for (const wheels::WheelController* w : wheels) {
        deflection += w->springLength() - w->springCurrentLength();
        // A spring without preload droops as far as it is compressed at rest.
        share += (w->springLength() - w->springCurrentLength()) / w->springLength();
    }
    // Averaged over the wheels before the frequency is worked out, so front and rear springs of
    // different stiffness give one figure.
    deflection /= static_cast<float>(wheels.size());
    droop = share / static_cast<float>(wheels.size());
    // A mean deflection of 0.1 m gives sqrt(98.1) / 6.28 = 1.58 Hz. The truck band of 1.5 to 2 Hz
    // thus asks for about 0.11 to 0.062 m. The floor keeps unloaded springs from dividing by zero;
    // they come out near 50 Hz, a miss.
    frequency = std::sqrt(9.81f / std::max(deflection, 1e-4f)) / glm::two_pi<float>();
}

// Over a 12 cm kerb at 5 km/h: the longest time any wheel is off the ground.
float kerb(const Model& m) {
    RigWorld rig(placementOf(m, 0.0f, 0.0f, 0.12f), substep);
    rig.world.stepSeconds(2.0f);
    const auto wheels = wheelsOf(rig);
    std::vector<float> off(wheels.size(), 0.0f);
    float longest = 0.0f;
    const float start = engine::Time::time();
    while (engine::Time::time() - start < 30.0f && rig.tractor->transform().position().z < 10.5f + 8.0f) {
        // Throttle in proportion to the missing speed: full until about 0.89 m/s, then easing off
        // towards the wanted 1.39 m/s, and negative above it.
        rig.hold(std::clamp((5.0f * kKmh - rig.forwardSpeed()) * 2.0f, -1.0f, 1.0f), false);
        rig.world.step();
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            // Counts each step as 0.02 s, so it must change along with the length of world.step().
            // Touching the ground sets the wheel back to zero: the result is the longest single
            // stretch in the air, not the sum.
            off[i] = wheels[i]->isGrounded() ? 0.0f : off[i] + 0.02f;
            longest = std::max(longest, off[i]);
        }
    }
    return longest;
}

// Runs each manoeuvre in a world of its own, so no figure depends on the state an earlier one left
// behind. Lengths come back in metres, and the creep figures are turned into centimetres here.
std::vector<Figure> figuresOf(const Model& m) {
    std::vector<Figure> f;
    f.push_back({"rest creep, flat, no input, 10 s", restCreep(m) * 100.0f, "cm", 0.0f, 2.0f});
    const float creep = worstSlopeCreep(m);
    // The rates in the label are those written into worstSlopeCreep() and have to be changed
    // together with them.
    f.push_back({fmt::format("slope hold, {:.0f} %, braked, 10 s, 100/200/400 Hz", m.slopeGrade * 100.0f), creep * 100.0f,
                 "cm", 0.0f, 5.0f});
    f.push_back({"asleep at rest within", sleepTime(m), "s", 0.0f, 5.0f});
    f.push_back({"full lock both ways at a standstill moves it", steerAtRest(m) * 100.0f, "cm", 0.0f, 2.0f});
    // 1e9 means no upper limit; main() prints such a band as ">=".
    f.push_back({fmt::format("pull-away, {:.0f} %, 10 s", m.slopeGrade * 100.0f), pullAway(m), "m", 5.0f, 1e9f});
    float toSixty = 0.0f, top = 0.0f, stop = 0.0f;
    straightLine(m, toSixty, top, stop);
    f.push_back({"0-60 km/h", toSixty, "s", m.toSixtyLow, m.toSixtyHigh});
    f.push_back({"top speed", top, "km/h", m.topLow, m.topHigh});
    f.push_back({"stop from 50 km/h", stop, "m", 0.0f, m.stopAtMost});
    float frequency = 0.0f, droop = 0.0f;
    ride(m, frequency, droop);
    f.push_back({"ride frequency", frequency, "Hz", m.truck ? 1.5f : 1.0f, m.truck ? 2.0f : 1.5f});
    f.push_back({"share of travel the wheels can droop at rest", droop * 100.0f, "%", 20.0f, 60.0f});
    f.push_back({"12 cm kerb at 5 km/h, longest wheel off the ground", kerb(m), "s", 0.0f, 0.2f});
    RigWorld pad(placementOf(m), substep);
    pad.world.stepSeconds(2.0f);
    const auto [limit, liftAt] = game::testing::skidpad(pad);
    // A laden truck must lift a wheel, and do so between 0.3 and 0.45 g. For the others a lift of
    // 0 means that no wheel left the ground: cars have to show just that, while an unladen truck
    // may lift one at up to 1 g.
    if (m.laden) {
        f.push_back({"skidpad, 40 m: an inner wheel lifts at", liftAt, "g", 0.3f, 0.45f});
        f.push_back({"skidpad, 40 m: limit", limit, "g", 0.3f, 1.0f});
    } else {
        f.push_back({"skidpad, 40 m: limit", limit, "g", m.truck ? 0.4f : 0.7f, m.truck ? 0.9f : 0.9f});
        f.push_back({"skidpad, 40 m: a wheel lifts at (0: none)", liftAt, "g", 0.0f, m.truck ? 1.0f : 0.0f});
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    std::string only;
    // Options are read in pairs of name and value; a name at the end without a value is not read.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--substep") == 0) substep = std::strtof(argv[i + 1], nullptr);
        else if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    int misses = 0;
    for (const Model& m : kModels) {
        // Compared with the report's name, not the template's: Tractor_01 leaves out the Rig,
        // although both use that template.
        if (!only.empty() && only != m.name) continue;
        fmt::print("{}\n", m.name);
        for (const Figure& f : figuresOf(m)) {
            // The bands 5 to 1e9, 0 to 2 and 5 to 8 read ">= 5", "<= 2" and "5-8".
            const std::string target = f.high >= 1e8f ? fmt::format(">= {:g}", f.low)
                                       : f.low <= 0.0f ? fmt::format("<= {:g}", f.high)
                                                       : fmt::format("{:g}-{:g}", f.low, f.high);
            // The value is printed with two decimals but judged unrounded, so 2.004 against a
            // limit of 2 shows as 2.00 and MISS.
            fmt::print("  {:<52} {:8.2f} {:<5} target {:<10} {}\n", f.what, f.value, f.unit, target,
                       f.pass() ? "ok" : "MISS");
            misses += f.pass() ? 0 : 1;
        }
    }
    fmt::print("{} figure(s) miss their target\n", misses);
    return misses == 0 ? 0 : 1;
}
