/*
 * Links two sliders to the volumes in the progress store, in both directions. start() reads the
 * stored volumes and places the sliders through MusicVolumeChanged() and SfxVolumeChanged();
 * MasterVol() and MusicVol() read the sliders and write back. Leaving the panel is handed to the
 * main menu's own back step.
 */
#include "game/frontend/SettingsController.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "game/frontend/MainMenuManager.h"
#include "game/progress/DataController.h"

namespace game {

void SettingsController::describe(engine::TypeBuilder<SettingsController>& b) {
    b.field("MasterSliderVol", &SettingsController::MasterSliderVol)
        .field("MusicSliderVol", &SettingsController::MusicSliderVol)
        .operation("MusicVolumeChanged", &SettingsController::MusicVolumeChanged)
        .operation("SfxVolumeChanged", &SettingsController::SfxVolumeChanged)
        .operation("MasterVol", &SettingsController::MasterVol)
        .operation("MusicVol", &SettingsController::MusicVol)
        .operation("Save", &SettingsController::Save);
}

SettingsController* SettingsController::instance() {
    if (!_instance) _instance = engine::Engine::current().findFirst<SettingsController>();
    return _instance.get();
}

// Registers the panel as soon as it wakes, so instance() needs its search only before that or
// after the panel is gone.
void SettingsController::awake() { _instance = this; }

void SettingsController::start() {
    DataController* progress = DataController::instance();
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; the sliders keep their places");
        return;
    }
    MusicVolumeChanged(progress->musicVolume());
    SfxVolumeChanged(progress->sfxVolume());
}

// Moves the slider without writing to the store itself; MusicVol() is the method that stores.
void SettingsController::MusicVolumeChanged(float newVolume) {
    if (engine::ui::Slider* slider = engine::ComponentFaults::reach(*this, MusicSliderVol, "MusicSliderVol")) slider->value(newVolume);
}

void SettingsController::SfxVolumeChanged(float newVolume) {
    if (engine::ui::Slider* slider = engine::ComponentFaults::reach(*this, MasterSliderVol, "MasterSliderVol")) slider->value(newVolume);
}

// Takes the value from the slider rather than from an argument. Nothing is written unless both the
// slider and the store are present.
void SettingsController::MasterVol() {
    engine::ui::Slider* slider = engine::ComponentFaults::reach(*this, MasterSliderVol, "MasterSliderVol");
    DataController* progress = DataController::instance();
    if (slider && progress) progress->sfxVolume(slider->value());
}

void SettingsController::MusicVol() {
    engine::ui::Slider* slider = engine::ComponentFaults::reach(*this, MusicSliderVol, "MusicSliderVol");
    DataController* progress = DataController::instance();
    if (slider && progress) progress->musicVolume(slider->value());
}

// Uses the same path as a back press, so the panel on top of the menu's stack is the one that
// closes, with the interstitial request if its name calls for it.
void SettingsController::Save() {
    if (MainMenuManager* menu = MainMenuManager::Instance())
        menu->BackBTnClik();
    else
        engine::ComponentFaults::warnOnce(*this, "MainMenuManager.Instance", "no main menu to return to");
}

} // namespace game
