#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// The player's persistent progress: coins, gold, level unlocks per mode, owned vehicles,
// volumes, last choices and the coin-offer position. Everything lives in the key-value
// store; balances and volumes are also cached here (negative / -1 means not read yet).
// The caches are run-time state: scene data cannot set them and copies start empty, so
// every new store object reads the store again.
class DataController : public engine::Component {
public:
    using CoinChangedDelegate = engine::Event<>;
    using GoldChangedDelegate = engine::Event<>;
    using sfxVolumeChangedDelegate = engine::Event<float>;
    using musicVolumeChangedDelegate = engine::Event<float>;

    static inline engine::Ref<DataController> _instance;
    int32_t _coins = -1;
    int32_t _gold = -1;
    float _sfxVolume = -1.0f;
    float _musicVolume = -1.0f;
    static inline CoinChangedDelegate coinsChanged;
    static inline GoldChangedDelegate goldChanged;
    static inline sfxVolumeChangedDelegate sfxVolumeChanged;
    static inline musicVolumeChangedDelegate musicVolumeChanged;

    static void describe(engine::TypeBuilder<DataController>& b);

    void awake() override;

    // The registered store, or the first active one found in the loaded scenes (null if none).
    static DataController* instance();

    int32_t coins();
    int32_t AddCoins(int32_t coin);
    // No lower bound: callers test coins() against the price first.
    int32_t RemoveCoins(int32_t coin);
    int32_t golds();
    int32_t AddGold(int32_t gold);
    int32_t RemoveGold(int32_t gold);

    // Records level levelID of the current mode as completed once more.
    void SetUnlockLevel(int32_t levelID);
    bool GetUnlockLevel(int32_t levelID);
    // Vehicle 0 is always owned: asking for it records it.
    bool GetUnlockInventoryItem(int32_t itemID);
    void SetUnlockInventoryItem(int32_t itemID);

    float sfxVolume();
    void sfxVolume(float value);
    float musicVolume();
    void musicVolume(float value);

    static int32_t lastSelectedGameMode();
    static void lastSelectedGameMode(int32_t value);
    // The level remembered for the current game mode.
    static int32_t lastSelectedLevel();
    static void lastSelectedLevel(int32_t value);
    static int32_t lastSelectedInventoryItem();
    static void lastSelectedInventoryItem(int32_t value);
    static int32_t RewardGranted();
    static void RewardGranted(int32_t value);

private:
    // Stores the new balance under key and in the cache, then tells the listeners; a write
    // the store refuses leaves both as they were and tells no one.
    int32_t changeBalance(int32_t& cache, const char* key, int32_t balance, engine::Event<>& changed);
    float volume(float& cache, const char* key);
    // A NaN or infinite volume is refused (and logged) before it reaches the cache.
    void volume(float& cache, const char* key, float value, engine::Event<float>& changed);
};

} // namespace game
