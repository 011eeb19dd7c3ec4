#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Slider;
}

namespace game {

// The settings panel: the effects and music sliders show the stored volumes when it starts,
// and a slider's move stores its volume at once; the save button only leaves the panel.
class SettingsController : public engine::Component {
public:
    static inline engine::Ref<SettingsController> _instance;
    // The sound-effects volume (not a master volume).
    engine::Ref<engine::ui::Slider> MasterSliderVol;
    engine::Ref<engine::ui::Slider> MusicSliderVol;

    static void describe(engine::TypeBuilder<SettingsController>& b);

    // The registered panel, or the first one of the loaded scenes when it is gone.
    static SettingsController* instance();

    void awake() override;
    void start() override;

    void MusicVolumeChanged(float newVolume);
    void SfxVolumeChanged(float newVolume);
    void MasterVol();
    void MusicVol();
    void Save();
};

} // namespace game
