#pragma once

#include <fmt/format.h>

#include <string>

namespace game::testing {

// A van on level ground, as scene data: a box body with four raycast wheels and the
// controller that drives them (front wheels steer, rear wheels are driven). extraFields are
// added to the controller's fields; x places the van (far from the origin there is no ground);
// extraComponents (component entries, comma-separated) go on the van after the controller.
inline std::string vehicleScene(const std::string& extraFields = "", float x = 0.0f, float y = 0.8f,
                                const std::string& extraComponents = "") {
    return fmt::format(R"({{"objects": [
        {{"name": "Ground", "transform": {{"position": [0, -0.5, 0]}},
          "components": [{{"type": "BoxCollider", "fields": {{"size": [200, 1, 200]}}}}]}},
        {{"name": "Van", "layer": 8, "transform": {{"position": [{}, {}, 0]}}, "components": [
          {{"type": "Rigidbody", "fields": {{"mass": 1200, "automaticCenterOfMass": false, "centerOfMass": [0, -0.3, 0]}}}},
          {{"type": "BoxCollider", "fields": {{"size": [1.8, 0.6, 4.2]}}}},
          {{"type": "CarController", "fields": {{"vehicleIsActive": true, "maxMotorTorque": 800, "maxBrakeTorque": 2000,
            "antiRollBarForce": 8000{}, "wheels": [
              {{"wc": "@Van/FL", "steer": true}}, {{"wc": "@Van/FR", "steer": true}},
              {{"wc": "@Van/RL", "power": true}}, {{"wc": "@Van/RR", "power": true}}]}}}}{}],
         "children": [
          {{"name": "FL", "transform": {{"position": [-0.8, -0.1, 1.4]}}, "components": [{{"type": "WheelController", "fields": {{"springMaxForce": 40000, "damper": 4000, "visual": "@Van/FL/Tyre"}}}}],
           "children": [{{"name": "Tyre"}}]}},
          {{"name": "FR", "transform": {{"position": [0.8, -0.1, 1.4]}}, "components": [{{"type": "WheelController", "fields": {{"springMaxForce": 40000, "damper": 4000}}}}]}},
          {{"name": "RL", "transform": {{"position": [-0.8, -0.1, -1.4]}}, "components": [{{"type": "WheelController", "fields": {{"springMaxForce": 40000, "damper": 4000}}}}]}},
          {{"name": "RR", "transform": {{"position": [0.8, -0.1, -1.4]}}, "components": [{{"type": "WheelController", "fields": {{"springMaxForce": 40000, "damper": 4000}}}}]}}]}}
    ]}})",
                       x, y, extraFields.empty() ? "" : ", " + extraFields,
                       extraComponents.empty() ? "" : ", " + extraComponents);
}

} // namespace game::testing
