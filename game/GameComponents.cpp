/*
 * Fills the type registry that is passed in: first the types of the packages, then the game's own
 * components, one add call per class. Each add ties a C++ class to a text name, and here that name
 * is the bare class name without its namespace. The function returns nothing and keeps nothing, so
 * its whole effect is on the registry. At run time several of these classes work together;
 * AdManager, for one, reaches others through their static instances when a rewarded ad closes.
 */
#include "game/GameComponents.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ads/AdManager.h"
#include "game/ads/Banner.h"
#include "game/ads/GameBanner.h"
#include "game/ads/LoadingBanner.h"
#include "game/ads/ShowAds.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/PlatformInitializer.h"
#include "game/analytics/WbReadLocation.h"
#include "game/analytics/WbReport.h"
#include "game/audio/ButtonSound.h"
#include "game/audio/GameplaySoundController.h"
#include "game/audio/MenuSoundController.h"
#include "game/bridges/ShareGameLink.h"
#include "game/bridges/UseOfPrefListner.h"
#include "game/cameras/BonnetCam.h"
#include "game/cameras/CamSelectButton.h"
#include "game/cameras/CamSelecter.h"
#include "game/cameras/MainMenuCamController.h"
#include "game/cameras/PinchZoom.h"
#include "game/cameras/gyroCamera.h"
#include "game/cameras/myFollowCam.h"
#include "game/frontend/CoinsDisplay.h"
#include "game/frontend/ExitController.h"
#include "game/frontend/GarageControls.h"
#include "game/frontend/GarageThings.h"
#include "game/frontend/InventoryController.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/LoadingController.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/ModeSelection.h"
#include "game/frontend/OnButtonClick.h"
#include "game/frontend/PanelSwitch.h"
#include "game/frontend/SettingsController.h"
#include "game/frontend/ShowroomStage.h"
#include "game/frontend/SplashLoadingController.h"
#include "game/frontend/StartBindings.h"
#include "game/frontend/StoreManager.h"
#include "game/gameplay/BonusLoad.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/CarDamage.h"
#include "game/gameplay/CheckPointManager.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/FinishDedect.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/JointConnector.h"
#include "game/gameplay/JointPin.h"
#include "game/gameplay/LevelCarLoader.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/LoadItem.h"
#include "game/gameplay/MissionKit.h"
#include "game/gameplay/MissionNavigation.h"
#include "game/gameplay/SceneLoader.h"
#include "game/gameplay/StartDedect.h"
#include "game/gameplay/Timer.h"
#include "game/gameplay/WinSoundClips.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"
#include "game/util/HoloLens_ForcedUpdate.h"
#include "game/util/LazerProbeScaner.h"
#include "game/util/PlatformTogle.h"
#include "game/util/VomaridScreenShoot.h"
#include "game/util/switchLogout.h"
#include "game/util/switchPlatformFunction.h"
#include "game/vehicle/CarColorPalet.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarSoundSystem.h"
#include "game/vehicle/CenterDifferential.h"
#include "game/vehicle/Differential.h"
#include "game/vehicle/LandSpace_CarLoader.h"
#include "game/vehicle/MechanicTuning.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/SuspensionSystem.h"
#include "game/vehicle/WheelDust.h"
#include "game/vehicle/radiusChanger.h"
#include "packages/Packages.h"

namespace game {

// To add a component, include its header above and put one line here in the group it belongs to;
// add is a template, so the class must be declared at this point. A class left out still compiles,
// because nothing here checks the list, but its name is then missing from what this function
// registers. Changing a string changes the name that data has to use, while renaming the class
// alone does not.
void registerComponents(engine::TypeRegistry& types) {
    // Package and game names end up in one registry, so a new game name should not repeat a
    // package's.
    packages::registerPackageTypes(types);
    // AdManager calls this class's instance() to record a skipped level and its static
    // RewardGranted pair to count rewards for the store. With no instance the skipped level is not
    // recorded and a warning is logged instead.
    types.add<DataController>("DataController");
    // Its static SelectedLevel is what AdManager hands to SetUnlockLevel after a skipped level, so
    // it must still hold that level when the rewarded ad closes.
    types.add<ApplicationController>("ApplicationController");
    types.add<SplashLoadingController>("SplashLoadingController");
    types.add<AnalyticsManager>("AnalyticsManager");
    types.add<PlatformInitializer>("PlatformInitializer");
    types.add<WbReadLocation>("WbReadLocation");
    types.add<WbReport>("WbReport");
    types.add<LoadingController>("LoadingController");
    // The string keeps the lower-case first letter; names here follow the class letter for letter,
    // unusual spellings and underscores included.
    types.add<gyroCamera>("gyroCamera");
    types.add<VomaridScreenShoot>("VomaridScreenShoot");
    types.add<PlatformTogle>("PlatformTogle");
    types.add<switchLogout>("switchLogout");
    types.add<switchPlatformFunction>("switchPlatformFunction");
    types.add<HoloLens_ForcedUpdate>("HoloLens_ForcedUpdate");
    types.add<LazerProbeScaner>("LazerProbeScaner");
    types.add<StartDedect>("StartDedect");
    types.add<FinishDedect>("FinishDedect");
    // The pooled interface sounds and the menu music.
    types.add<MenuSoundController>("MenuSoundController");
    types.add<GameplaySoundController>("GameplaySoundController");
    types.add<ButtonSound>("ButtonSound");
    // The gameplay session.
    types.add<LevelManager>("LevelManager");
    // AdManager reaches it through its static Instance, with a capital I, unlike the instance of
    // InventoryController and StoreManager. When isSkipLevel is raised, the closing of a rewarded
    // ad lowers it and calls Next.
    types.add<GameController>("GameController");
    types.add<CheckPointManager>("CheckPointManager");
    types.add<WinSoundClips>("WinSoundClips");
    types.add<Timer>("Timer");
    // The in-play screen (the coin balance, the panel switch, the win burst) and the level
    // scenes that open the gameplay scene.
    types.add<CoinsDisplay>("CoinsDisplay");
    types.add<PanelSwitch>("PanelSwitch");
    types.add<StartBindings>("StartBindings");
    // Trailer missions.
    types.add<MissionKit>("MissionKit");
    types.add<Dorse>("Dorse");
    types.add<LoadItem>("LoadItem");
    types.add<BonusLoad>("BonusLoad");
    types.add<JointPin>("JointPin");
    types.add<JointConnector>("JointConnector");
    // Vehicle spawning and the per-level scene loader.
    types.add<LevelCarLoader>("LevelCarLoader");
    types.add<SceneLoader>("SceneLoader");
    // The mission pointer, collision damage and the in-game cameras.
    types.add<MissionNavigation>("MissionNavigation");
    types.add<CarDamage>("CarDamage");
    types.add<CameraShake>("CameraShake");
    types.add<CamSelecter>("CamSelecter");
    types.add<CamSelectButton>("CamSelectButton");
    types.add<BonnetCam>("BonnetCam");
    types.add<myFollowCam>("myFollowCam");
    types.add<CarController>("CarController");
    types.add<WheelDust>("WheelDust");
    types.add<SkidMarks>("SkidMarks");
    types.add<CarSoundSystem>("CarSoundSystem");
    types.add<MechanicTuning>("MechanicTuning");
    types.add<radiusChanger>("radiusChanger");
    types.add<CarColorPalet>("CarColorPalet");
    types.add<Differential>("Differential");
    types.add<CenterDifferential>("CenterDifferential");
    types.add<SuspensionSystem>("SuspensionSystem");
    // The garage, its vehicle display and showcase camera, and the coin store.
    types.add<InventoryController>("InventoryController");
    types.add<GarageControls>("GarageControls");
    // Like InventoryController above, it has a static instance and a flag that AdManager looks at
    // when a rewarded ad closes: _isRewardedAD here, isUnlockByAD there. A null instance is passed
    // over, so neither has to exist when an ad ends.
    types.add<StoreManager>("StoreManager");
    types.add<LandSpace_CarLoader>("LandSpace_CarLoader");
    types.add<MainMenuCamController>("MainMenuCamController");
    types.add<PinchZoom>("PinchZoom");
    // The main menu: its panels, the mode and level choice, settings and exit.
    types.add<MainMenuManager>("MainMenuManager");
    types.add<ExitController>("ExitController");
    types.add<OnButtonClick>("OnButtonClick");
    types.add<GarageThings>("GarageThings");
    types.add<ShowroomStage>("ShowroomStage");
    types.add<ModeSelection>("ModeSelection");
    types.add<LevelSelection>("LevelSelection");
    types.add<SettingsController>("SettingsController");
    // The share, rate and more-games links and the publisher's Android bridge.
    types.add<ShareGameLink>("ShareGameLink");
    // The one class here written with a namespace qualifier. The registered name leaves the
    // qualifier out, so another class called UseOfPrefListner would need a different string.
    types.add<Quillmore::UseOfPrefListner>("UseOfPrefListner");
    // Advertising: the ad manager and the panels' banner switches.
    types.add<AdManager>("AdManager");
    // The AdManager registered just above keeps its first object across scene changes and destroys
    // a copy that comes with a later scene.
    types.add<Banner>("Banner");
    types.add<GameBanner>("GameBanner");
    types.add<LoadingBanner>("LoadingBanner");
    types.add<ShowAds>("ShowAds");
}

} // namespace game
