// Copies of a vehicle-like template: 15 objects, 30 components with a few fields each and
// references between its parts, plus references to objects outside it. One iteration makes
// 100 copies, active in a live scene (their awake and onEnable run).
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Scales three things together: the copies made in a timed pass, the space reserved for their
// pointers and the item count reported at the end.
constexpr int kCopiesPerIteration = 100;

// Declared ahead because the body lists its wheels while each wheel points back at the body, so
// neither class can come wholly first.
class BenchWheel;

class BenchBody : public engine::Component {
public:
    float Mass = 0.0f;
    glm::vec3 CenterOfMass{0.0f};
    // Filled by buildTruck in the order front left, front right, rear left, rear right. These
    // references stay within the template.
    std::vector<engine::Ref<BenchWheel>> Wheels;
    engine::Ref<engine::SceneObject> Cab;
    // Points at an object in the live scene, outside the truck's own tree, unlike Cab, which is
    // one of the truck's parts.
    engine::Ref<engine::SceneObject> Ground;
    static void describe(engine::TypeBuilder<BenchBody>& b) {
        b.field("Mass", &BenchBody::Mass)
            .field("CenterOfMass", &BenchBody::CenterOfMass)
            .field("Wheels", &BenchBody::Wheels)
            .field("Cab", &BenchBody::Cab)
            .field("Ground", &BenchBody::Ground);
    }
};

class BenchController : public engine::Component {
public:
    float MaxSpeed = 0.0f;
    int32_t Gear = 0;
    std::vector<float> GearRatios;
    engine::Ref<BenchBody> Body;
    // The second reference that leaves the template; Body, by contrast, is on the same object as
    // this controller.
    engine::Ref<engine::SceneObject> Camera;
    static void describe(engine::TypeBuilder<BenchController>& b) {
        b.field("MaxSpeed", &BenchController::MaxSpeed)
            .field("Gear", &BenchController::Gear)
            .field("GearRatios", &BenchController::GearRatios)
            .field("Body", &BenchController::Body)
            .field("Camera", &BenchController::Camera);
    }
};

class BenchWheel : public engine::Component {
public:
    float Radius = 0.0f;
    float SuspensionLength = 0.0f;
    bool Steered = false;
    engine::Ref<engine::SceneObject> Visual;
    engine::Ref<BenchBody> Body;
    static void describe(engine::TypeBuilder<BenchWheel>& b) {
        b.field("Radius", &BenchWheel::Radius)
            .field("SuspensionLength", &BenchWheel::SuspensionLength)
            .field("Steered", &BenchWheel::Steered)
            .field("Visual", &BenchWheel::Visual)
            .field("Body", &BenchWheel::Body);
    }
};

// Makes up the bulk of the template: two on each of six parts and three per wheel assembly give 12
// + 12 = 24 of the 30 components.
class BenchPart : public engine::Component {
public:
    std::string Label;
    glm::vec3 Offset{0.0f};
    float Weight = 0.0f;
    engine::Ref<engine::SceneObject> Anchor;
    engine::Ref<BenchBody> Body;
    static void describe(engine::TypeBuilder<BenchPart>& b) {
        b.field("Label", &BenchPart::Label)
            .field("Offset", &BenchPart::Offset)
            .field("Weight", &BenchPart::Weight)
            .field("Anchor", &BenchPart::Anchor)
            .field("Body", &BenchPart::Body);
    }
};

void registerBenchTypes(engine::TypeRegistry& types) {
    types.add<BenchBody>("BenchBody");
    types.add<BenchController>("BenchController");
    types.add<BenchWheel>("BenchWheel");
    types.add<BenchPart>("BenchPart");
}

// Position and angles are relative to the parent, so a nested part such as the seat is placed from
// the cab, not from the truck's root.
engine::SceneObject& part(engine::Scene& scene, const char* name, engine::SceneObject& parent, glm::vec3 position,
                          glm::vec3 euler) {
    engine::SceneObject& object = scene.createObject(name, &parent);
    object.transform().localPosition(position);
    object.transform().localEulerAngles(euler);
    return object;
}

// The plain values are the same for each part; label and anchor are what tell two parts apart.
void describePart(BenchPart& p, const char* label, engine::SceneObject& anchor, BenchBody& body) {
    p.Label = label;
    p.Offset = {0.1f, 0.2f, 0.3f};
    p.Weight = 12.5f;
    p.Anchor = anchor;
    p.Body = body;
}

// The truck: root, chassis, cab, seat, engine, lights, hitch, four wheels with a visual each.
engine::SceneObject& buildTruck(engine::Scene& holder, engine::SceneObject& ground, engine::SceneObject& camera) {
    engine::SceneObject& truck = holder.createObject("Truck");
    BenchBody& body = truck.addComponent<BenchBody>();
    BenchController& controller = truck.addComponent<BenchController>();
    engine::SceneObject& chassis = part(holder, "Chassis", truck, {0, 0.5f, 0}, {0, 0, 0});
    engine::SceneObject& cab = part(holder, "Cab", chassis, {0, 1.2f, 1.5f}, {3.5f, 0, 0});
    engine::SceneObject& seat = part(holder, "Seat", cab, {-0.4f, 0.3f, 0}, {0, 12.25f, 0});
    engine::SceneObject& motor = part(holder, "Engine", chassis, {0, 0.6f, 2.2f}, {0, 0, 0});
    engine::SceneObject& lights = part(holder, "Lights", cab, {0, 0.2f, 1.1f}, {-7.75f, 0, 0});
    engine::SceneObject& hitch = part(holder, "Hitch", chassis, {0, 0.4f, -2.6f}, {0, 180, 0});
    // Two components of one type go on each object. The first anchors to the truck's root, the
    // second to the object it sits on, so the template holds both upward and self references.
    for (engine::SceneObject* o : {&chassis, &cab, &seat, &motor, &lights, &hitch}) {
        describePart(o->addComponent<BenchPart>(), "part", truck, body);
        describePart(o->addComponent<BenchPart>(), "trim", *o, body);
    }
    const std::array<const char*, 4> wheelNames{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (std::size_t i = 0; i < wheelNames.size(); ++i) {
        // Even indices are left and odd ones right, while the first two are front. For i = 2
        // (WheelRL), side is -1 and along is -1.8, giving position (-1, -0.2, -1.8) and a z angle
        // of -90.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float along = i < 2 ? 1.8f : -1.8f;
        engine::SceneObject& wheel = part(holder, wheelNames[i], chassis, {side, -0.2f, along}, {0, 0, 90 * side});
        engine::SceneObject& visual = part(holder, "Visual", wheel, {0, 0, 0}, {0, 33.3f, 0});
        BenchWheel& w = wheel.addComponent<BenchWheel>();
        w.Radius = 0.45f;
        w.SuspensionLength = 0.3f;
        w.Steered = i < 2;
        w.Visual = visual;
        w.Body = body;
        body.Wheels.emplace_back(w);
        describePart(wheel.addComponent<BenchPart>(), "hub", wheel, body);
        describePart(visual.addComponent<BenchPart>(), "rim", wheel, body);
        describePart(visual.addComponent<BenchPart>(), "tyre", visual, body);
    }
    body.Mass = 4200.0f;
    body.CenterOfMass = {0, 0.4f, 0.2f};
    body.Cab = cab;
    body.Ground = ground;
    controller.MaxSpeed = 90.0f;
    controller.Gear = 1;
    controller.GearRatios = {3.5f, 2.1f, 1.4f, 1.0f, 0.8f};
    controller.Body = body;
    controller.Camera = camera;
    return truck;
}

void BM_CopyVehicleTemplate(benchmark::State& state) {
    // The options are filled by position, so these values must follow the declaration order of the
    // struct's members.
    engine::TestWorld world{engine::TestWorld::Options{{}, 1.0f / 60.0f, 0.02f, 1, registerBenchTypes}};
    engine::Scene& scene = world.emptyScene();
    engine::SceneObject& ground = scene.createObject("Ground");
    engine::SceneObject& camera = scene.createObject("Camera");
    // Templates live in a scene that never goes live, as Resources keeps them.
    engine::Scene holder("Templates");
    const engine::SceneObject& truck = buildTruck(holder, ground, camera);
    engine::Resources& resources = world.engine().resources();
    std::vector<engine::SceneObject*> copies;
    // Reserving up front keeps the vector's own reallocation out of the timed loop.
    copies.reserve(kCopiesPerIteration);
    for (auto _ : state) {
        // This loop is the only timed work; stepping and destroying the copies happen while the
        // clock is paused.
        for (int i = 0; i < kCopiesPerIteration; ++i) copies.push_back(resources.instantiate(truck, scene));
        state.PauseTiming();
        world.step(); // the copies start, as they would in the game's next frame
        // Destroying the copies each round keeps them from piling up in the scene, which would
        // make later iterations run in a fuller world than earlier ones.
        for (engine::SceneObject* copy : copies) {
            // A null result marks the benchmark as failed and is not dereferenced; the remaining
            // copies are still destroyed.
            if (!copy) state.SkipWithError("a copy failed");
            else scene.destroyObject(*copy);
        }
        // Drops the pointers to destroyed objects before the next round, and keeps the reserved
        // capacity.
        copies.clear();
        state.ResumeTiming();
    }
    // Makes the items-per-second figure count copies: 50 iterations report 5,000 items.
    state.SetItemsProcessed(state.iterations() * kCopiesPerIteration);
}
// The time shown is for a whole iteration, so 2,000 us would mean 20 us a copy.
BENCHMARK(BM_CopyVehicleTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
