/*
 * Reads and writes the player's progress in the engine's key-value store, with balances and
 * volumes cached in the component. A getter fills its cache on first use, and a change goes to the
 * store, then to the cache, then to the listeners. Level keys carry the current game mode, so
 * changing the mode changes which unlocks and which remembered level the same calls address. The
 * last choices and RewardGranted are static, go to the store on each call and raise no event.
 */
#include "game/progress/DataController.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"

#include <fmt/format.h>

#include <cmath>

namespace game {
namespace {

engine::KeyValueStore& store() { return engine::Engine::current().store(); }

// Balances follow two's-complement arithmetic: an overflow wraps instead of being undefined.
int32_t wrappingAdd(int32_t a, int32_t b) {
    // The sum is done in unsigned arithmetic, so 2147483647 + 1 comes out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrappingSubtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

std::string levelUnlockKey(int32_t levelID) {
    // Level 3 is recorded as M0levelUnlocked3 in mode 0 and as M1levelUnlocked3 in mode 1. Saved
    // progress is found by these exact strings, so changing the format would leave old records
    // unread.
    return fmt::format("M{}levelUnlocked{}", DataController::lastSelectedGameMode(), levelID);
}

// Unlike a level key this one carries no mode, so an owned vehicle is owned in every mode.
std::string inventoryKey(int32_t itemID) { return fmt::format("InventoryItemUnlocked{}", itemID); }

std::string lastSelectedLevelKey() { return fmt::format("M{}lastSelectedLevel", DataController::lastSelectedGameMode()); }

} // namespace

void DataController::describe(engine::TypeBuilder<DataController>& b) {
    // The coins and golds properties are registered without a setter; the Add and Remove
    // operations change a balance and also store and announce it.
    b.runtime("_coins", &DataController::_coins)
        .runtime("_gold", &DataController::_gold)
        .runtime("_sfxVolume", &DataController::_sfxVolume)
        .runtime("_musicVolume", &DataController::_musicVolume)
        .property<int32_t>("coins", &DataController::coins)
        .property<int32_t>("golds", &DataController::golds)
        .property<float>("sfxVolume", &DataController::sfxVolume, &DataController::sfxVolume)
        .property<float>("musicVolume", &DataController::musicVolume, &DataController::musicVolume)
        .staticProperty<int32_t>("lastSelectedGameMode", &DataController::lastSelectedGameMode,
                                 &DataController::lastSelectedGameMode)
        .staticProperty<int32_t>("lastSelectedLevel", &DataController::lastSelectedLevel,
                                 &DataController::lastSelectedLevel)
        .staticProperty<int32_t>("lastSelectedInventoryItem", &DataController::lastSelectedInventoryItem,
                                 &DataController::lastSelectedInventoryItem)
        .staticProperty<int32_t>("RewardGranted", &DataController::RewardGranted, &DataController::RewardGranted)
        .operation("AddCoins", &DataController::AddCoins)
        .operation("RemoveCoins", &DataController::RemoveCoins)
        .operation("AddGold", &DataController::AddGold)
        .operation("RemoveGold", &DataController::RemoveGold)
        .operation("SetUnlockLevel", &DataController::SetUnlockLevel)
        .operation("SetUnlockInventoryItem", &DataController::SetUnlockInventoryItem);
}

void DataController::awake() { _instance = this; }

DataController* DataController::instance() {
    if (!_instance) _instance = engine::Engine::current().findFirst<DataController>();
    return _instance.get();
}

int32_t DataController::coins() {
    // Any negative cache counts as unread, not just -1. A balance below zero is therefore fetched
    // again on each call, and the result agrees because changeBalance wrote the same number to the
    // store.
    if (_coins < 0) _coins = store().getInt("coins", 0);
    return _coins;
}

int32_t DataController::golds() {
    if (_gold < 0) _gold = store().getInt("gold", 0);
    return _gold;
}

int32_t DataController::AddCoins(int32_t coin) {
    // The cache goes in by reference, and coins() loads it before changeBalance runs. With 50
    // coins stored, a first call that adds 20 gives 70; starting from the raw -1 would give 19.
    return changeBalance(_coins, "coins", wrappingAdd(coins(), coin), coinsChanged);
}

int32_t DataController::RemoveCoins(int32_t coin) {
    return changeBalance(_coins, "coins", wrappingSubtract(coins(), coin), coinsChanged);
}

int32_t DataController::AddGold(int32_t gold) {
    return changeBalance(_gold, "gold", wrappingAdd(golds(), gold), goldChanged);
}

int32_t DataController::RemoveGold(int32_t gold) {
    return changeBalance(_gold, "gold", wrappingSubtract(golds(), gold), goldChanged);
}

// Returns the balance in force after the call, which is the old one when the write was refused.
int32_t DataController::changeBalance(int32_t& cache, const char* key, int32_t balance, engine::Event<>& changed) {
    // A write the store refused changes nothing: the cache keeps agreeing with the store.
    if (!store().setInt(key, balance)) return cache;
    // Set before the event is raised, so a listener that calls coins() or golds() gets the new
    // balance.
    cache = balance;
    if (changed.hasListeners()) changed.raise();
    return cache;
}

void DataController::SetUnlockLevel(int32_t levelID) {
    const std::string key = levelUnlockKey(levelID);
    // The value is a completion count: a missing key reads as 0, so the first completion stores 1
    // and the second 2.
    store().setInt(key, wrappingAdd(store().getInt(key, 0), 1));
}

// Tests that the key exists and ignores the count, so one completion is enough.
bool DataController::GetUnlockLevel(int32_t levelID) { return store().hasKey(levelUnlockKey(levelID)); }

bool DataController::GetUnlockInventoryItem(int32_t itemID) {
    // This query writes to the store: item 0 is recorded first, so the key test below needs no
    // special case for it.
    if (itemID == 0) SetUnlockInventoryItem(0);
    return store().hasKey(inventoryKey(itemID));
}

void DataController::SetUnlockInventoryItem(int32_t itemID) { store().setInt(inventoryKey(itemID), 1); }

float DataController::volume(float& cache, const char* key) {
    // Here only exactly -1 means unread, a value a float holds without rounding. With nothing
    // stored the volume is 1.
    if (cache == -1.0f) cache = store().getFloat(key, 1.0f);
    return cache;
}

void DataController::volume(float& cache, const char* key, float value, engine::Event<float>& changed) {
    // NaN compares unequal to everything, so without this test it would pass the equality check
    // below and go on to the store.
    if (!std::isfinite(value)) {
        engine::Log::error("DataController: volume '{}' refused: {} is not a finite number", key, value);
        return;
    }
    // Compared with the cache itself, so a write before any read always stores.
    if (value == cache) return;
    // After a refused write the cache is as it was; if it was still -1, the next read loads the
    // stored volume.
    if (!store().setFloat(key, value)) return;
    cache = value;
    if (changed.hasListeners()) changed.raise(value);
}

float DataController::sfxVolume() { return volume(_sfxVolume, "sfx"); }
void DataController::sfxVolume(float value) { volume(_sfxVolume, "sfx", value, sfxVolumeChanged); }
float DataController::musicVolume() { return volume(_musicVolume, "music"); }
void DataController::musicVolume(float value) { volume(_musicVolume, "music", value, musicVolumeChanged); }

int32_t DataController::lastSelectedGameMode() { return store().getInt("lastSelectedGameMode", 0); }
void DataController::lastSelectedGameMode(int32_t value) { store().setInt("lastSelectedGameMode", value); }
// Takes two reads, the mode to build the key and then the level. A level saved in mode 0 is not
// seen in mode 1, where the result is 0 until that mode has its own.
int32_t DataController::lastSelectedLevel() { return store().getInt(lastSelectedLevelKey(), 0); }
void DataController::lastSelectedLevel(int32_t value) { store().setInt(lastSelectedLevelKey(), value); }
int32_t DataController::lastSelectedInventoryItem() { return store().getInt("lastSelectedInventoryItem", 0); }
void DataController::lastSelectedInventoryItem(int32_t value) { store().setInt("lastSelectedInventoryItem", value); }
int32_t DataController::RewardGranted() { return store().getInt("RewardGranted", 0); }
void DataController::RewardGranted(int32_t value) { store().setInt("RewardGranted", value); }

} // namespace game
