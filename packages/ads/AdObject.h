#pragma once

#include "packages/ads/AdError.h"
#include "packages/ads/AdEvent.h"
#include "packages/ads/AdKind.h"
#include "packages/ads/AdValue.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace packages::ads {

// What every ad object of the SDK shares: its kind and unit, whether it was destroyed, and the
// traced raising of its events (a destroyed object raises nothing more).
class AdObject {
public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    bool destroyed() const { return destroyed_; }

    // Expires with the object: work the network runs later checks it before touching the object.
    std::weak_ptr<const bool> lifetime() const { return life_; }

    // SDK side: records the event as "ad_event" and raises it, unless the object was destroyed.
    template <class... Args>
    void raise(std::string_view name, const AdEvent<Args...>& event, Args... args) const {
        if (destroyed_) return;
        traceEvent(name, eventFields(args...));
        event.raise(args...);
    }
    // Records an "ad_event" of this object with extra fields (a load's outcome, a reward).
    void traceEvent(std::string_view name, nlohmann::json fields = nlohmann::json::object()) const;

protected:
    AdObject(AdKind kind, std::string unitId);
    ~AdObject() = default;

    // Records the game's call as "ad_call".
    void traceCall(std::string_view operation) const;
    void markDestroyed() { destroyed_ = true; }

private:
    static nlohmann::json eventFields() { return nlohmann::json::object(); }
    static nlohmann::json eventFields(const AdValue& value);
    static nlohmann::json eventFields(const AdError& error);

    AdKind kind_;
    std::string unitId_;
    bool destroyed_ = false;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

} // namespace packages::ads
