/*
 * Collects points above whatever lies in front of the object's children. onEnable rebuilds the
 * probe list and ShotScan casts one ray per probe, so a child added later is not scanned until the
 * component is enabled again.
 */
#include "game/util/LazerProbeScaner.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void LazerProbeScaner::describe(engine::TypeBuilder<LazerProbeScaner>& b) {
    b.field("duplicateY", &LazerProbeScaner::duplicateY)
        .runtime("ScanProbs", &LazerProbeScaner::ScanProbs)
        .runtime("hitPoints", &LazerProbeScaner::hitPoints)
        .operation("ShotScan", &LazerProbeScaner::ShotScan);
}

void LazerProbeScaner::onEnable() {
    // Without this, enabling the component a second time would list its children twice.
    ScanProbs.clear();
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i) ScanProbs.emplace_back(sceneObject().child(i));
}

void LazerProbeScaner::ShotScan() {
    auto* physics = engine::Engine::current().get<engine::PhysicsWorld>();
    if (!physics) {
        engine::Log::error("LazerProbeScaner on {}: no physics world to cast rays in", sceneObject().path());
        return;
    }
    for (const auto& probe : ScanProbs) {
        const engine::SceneObject* p = probe.get();
        if (!p) continue;
        const auto hit = physics->raycast(p->transform().position(), p->transform().forward());
        if (!hit) continue;
        // A hit at height 1 with duplicateY 3 adds points at heights 1.2 and 4.
        hitPoints.push_back({hit->point.x, hit->point.y + 0.2f, hit->point.z});
        hitPoints.push_back({hit->point.x, hit->point.y + duplicateY, hit->point.z});
    }
}

} // namespace game
