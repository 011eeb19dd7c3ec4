// The progress store: keys, defaults, caches and change events.
#include "GameWorld.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <gmock/gmock.h>
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace game;

namespace {

// Counts what the store's events tell.
class EventCounter : public engine::Component {
public:
    int coins = 0;
    int gold = 0;
    // Volumes are kept in the order they were told, so a test can check both the values and the
    // number of events.
    std::vector<float> sfx;
    std::vector<float> music;
    void onCoins() { ++coins; }
    void onGold() { ++gold; }
    void onSfx(float v) { sfx.push_back(v); }
    void onMusic(float v) { music.push_back(v); }
};

class DataControllerTest : public game::testing::GameWorldTest {
protected:
    // Creates the component on first use, so a test can fill the store beforehand and have the
    // component's first read see it. Setting data_ to null makes the next call create a new one.
    DataController& data() {
        if (!data_) data_ = world.emptyScene("Store").createObject("DataController").addComponent<DataController>();
        return *data_;
    }
    // Attaches the listeners once, on the first call; attaching again would count each event
    // twice. Changes made before that first call go uncounted.
    EventCounter& counter() {
        if (!counter_) {
            counter_ = data().sceneObject().addComponent<EventCounter>();
            DataController::coinsChanged.attach(counter_.get(), &EventCounter::onCoins);
            DataController::goldChanged.attach(counter_.get(), &EventCounter::onGold);
            DataController::sfxVolumeChanged.attach(counter_.get(), &EventCounter::onSfx);
            DataController::musicVolumeChanged.attach(counter_.get(), &EventCounter::onMusic);
        }
        return *counter_;
    }
    // Counts write operations in the trace, not stored values, so writing the same value again
    // still shows.
    std::size_t writesOf(const std::string& key) {
        std::size_t n = 0;
        for (const auto& e : world.trace("store_write"))
            if (e["key"] == key) ++n;
        return n;
    }

    engine::Ref<DataController> data_;
    engine::Ref<EventCounter> counter_;
};

TEST_F(DataControllerTest, FreshInstallReadsDefaults) {
    DataController& d = data();
    EXPECT_EQ(d.coins(), 0);
    EXPECT_EQ(d.golds(), 0);
    EXPECT_FLOAT_EQ(d.sfxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(d.musicVolume(), 1.0f);
    EXPECT_EQ(DataController::lastSelectedGameMode(), 0);
    EXPECT_EQ(DataController::lastSelectedLevel(), 0);
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0);
    EXPECT_EQ(DataController::RewardGranted(), 0);
    for (int level = 1; level <= 5; ++level) EXPECT_FALSE(d.GetUnlockLevel(level)) << level;
    // This check has to come before vehicle 0 is asked for, because that question itself writes a
    // key.
    EXPECT_TRUE(world.store().values().empty()) << "reading writes nothing";

    EXPECT_TRUE(d.GetUnlockInventoryItem(0));
    EXPECT_EQ(world.store().getInt("InventoryItemUnlocked0", -1), 1) << "vehicle 0 is recorded when asked for";
    for (int vehicle = 1; vehicle <= 4; ++vehicle) EXPECT_FALSE(d.GetUnlockInventoryItem(vehicle)) << vehicle;
}

TEST_F(DataControllerTest, LevelUnlocksCountPerMode) {
    DataController& d = data();
    // Each unlock adds one to the stored number instead of setting a flag, so two calls leave 2,
    // and a value above zero reads as unlocked.
    d.SetUnlockLevel(3);
    d.SetUnlockLevel(3);
    EXPECT_EQ(world.store().getInt("M0levelUnlocked3"), 2);
    EXPECT_TRUE(d.GetUnlockLevel(3));
    // The game mode is part of the key, so changing it makes level 3 locked again without touching
    // the count kept for mode 0.
    DataController::lastSelectedGameMode(1);
    EXPECT_FALSE(d.GetUnlockLevel(3));
    d.SetUnlockLevel(3);
    EXPECT_EQ(world.store().getInt("M1levelUnlocked3"), 1);
    DataController::lastSelectedGameMode(-2);
    d.SetUnlockLevel(-4);
    EXPECT_TRUE(world.store().hasKey("M-2levelUnlocked-4")) << "numbers are plain decimal with their sign";
}

TEST_F(DataControllerTest, BalanceChangesWriteAndRaiseEveryTime) {
    DataController& d = data();
    EventCounter& c = counter();
    EXPECT_EQ(d.AddCoins(0), 0);
    EXPECT_EQ(writesOf("coins"), 1u) << "adding nothing still writes";
    EXPECT_EQ(c.coins, 1);

    d.AddCoins(30);
    // 0 + 30 - 50 gives -20. Together with the earlier addition of zero that makes three changes,
    // hence three events below.
    EXPECT_EQ(d.RemoveCoins(50), -20) << "no lower bound";
    EXPECT_EQ(world.store().getInt("coins"), -20);
    EXPECT_EQ(c.coins, 3);
    EXPECT_EQ(d.coins(), -20) << "a negative balance is re-read and stays what was stored";

    EXPECT_EQ(d.AddGold(7), 7);
    EXPECT_EQ(d.RemoveGold(2), 5);
    EXPECT_EQ(world.store().getInt("gold"), 5);
    EXPECT_EQ(c.coins, 3) << "gold has its own event";
    EXPECT_EQ(c.gold, 2);
}

TEST_F(DataControllerTest, BalanceOverflowWrapsLikeThirtyTwoBitArithmetic) {
    DataController& d = data();
    world.store().setInt("coins", INT_MAX);
    // INT_MAX + 1 wraps to INT_MIN.
    EXPECT_EQ(d.AddCoins(1), INT_MIN);
    world.store().setInt("gold", INT_MIN);
    // A second component has caches of its own, so it reads the gold value just put into the
    // store. INT_MIN - 1 wraps to INT_MAX, and INT_MAX - INT_MIN is 4294967295, which wraps to -1.
    DataController& fresh = world.emptyScene("Other").createObject("D").addComponent<DataController>();
    EXPECT_EQ(fresh.RemoveGold(1), INT_MAX);
    EXPECT_EQ(fresh.RemoveGold(INT_MIN), -1);
}

TEST_F(DataControllerTest, VolumeWritesOnlyOnChange) {
    DataController& d = data();
    EventCounter& c = counter();
    d.sfxVolume(1.0f); // cache is still "not read": this stores even though 1.0 is the default
    EXPECT_EQ(writesOf("sfx"), 1u);
    d.sfxVolume(1.0f);
    EXPECT_EQ(writesOf("sfx"), 1u);
    d.sfxVolume(0.25f);
    EXPECT_EQ(writesOf("sfx"), 2u);
    // Three assignments but two events: the repeated 1.0 neither wrote nor raised anything.
    EXPECT_EQ(c.sfx, (std::vector<float>{1.0f, 0.25f}));
    EXPECT_FLOAT_EQ(world.store().getFloat("sfx"), 0.25f);

    d.musicVolume(0.5f);
    d.musicVolume(0.5f);
    EXPECT_FLOAT_EQ(d.musicVolume(), 0.5f);
    EXPECT_EQ(c.music, (std::vector<float>{0.5f}));
    EXPECT_EQ(c.sfx.size(), 2u) << "music has its own event";
}

TEST_F(DataControllerTest, RememberedLevelFollowsGameMode) {
    // Stored under mode 0, the mode a fresh store reports. Mode 2 has no level of its own yet and
    // reads 0, and going back to mode 0 finds the 4 again.
    DataController::lastSelectedLevel(4);
    DataController::lastSelectedGameMode(2);
    EXPECT_EQ(DataController::lastSelectedLevel(), 0);
    DataController::lastSelectedLevel(7);
    EXPECT_EQ(world.store().getInt("M2lastSelectedLevel"), 7);
    DataController::lastSelectedGameMode(0);
    EXPECT_EQ(DataController::lastSelectedLevel(), 4);
}

TEST_F(DataControllerTest, ValueOfAnotherTypeReadsAsDefault) {
    world.store().setString("coins", "lots");
    // An integer 0 under a float key must not read as silence: the type differs, so the default of
    // 1.0 applies.
    world.store().setInt("sfx", 0);
    EXPECT_EQ(data().coins(), 0);
    EXPECT_FLOAT_EQ(data().sfxVolume(), 1.0f);
}

TEST_F(DataControllerTest, ProgressSurvivesRestartAndNewObjectsReadAgain) {
    data().AddCoins(120);
    data().SetUnlockInventoryItem(3);
    DataController::RewardGranted(2);
    world.restart();
    // Drops the component from before the restart, so data() creates one with empty caches and the
    // values below come from the store.
    data_ = nullptr;
    EXPECT_EQ(data().coins(), 120);
    EXPECT_TRUE(data().GetUnlockInventoryItem(3));
    EXPECT_EQ(DataController::RewardGranted(), 2);
}

TEST_F(DataControllerTest, InstanceIsLastCreatedOrFoundByLookup) {
    EXPECT_EQ(DataController::instance(), nullptr);
    DataController& first = data();
    EXPECT_EQ(DataController::instance(), &first);
    engine::Scene& other = world.emptyScene("Other");
    engine::SceneObject& holder = other.createObject("Later");
    DataController& second = holder.addComponent<DataController>();
    EXPECT_EQ(DataController::instance(), &second) << "the last created wins";

    // Destroying the object of the latest instance leaves the registration without a live target;
    // the next call then has to find the remaining component.
    world.engine().destroyImmediate(holder);
    EXPECT_EQ(DataController::instance(), &first) << "a destroyed registration falls back to a lookup";
}

} // namespace

namespace {

TEST_F(DataControllerTest, VolumesThatAreNotFiniteAreRefusedBeforeTheCache) {
    DataController& d = data();
    EventCounter& c = counter();
    d.sfxVolume(0.5f);
    d.musicVolume(0.75f);
    // NaN never equals itself, so a plain comparison with the cached volume would take it for a
    // change. The value has to be refused before that comparison and before the cache is set.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        d.sfxVolume(bad);
        d.musicVolume(bad);
        EXPECT_FLOAT_EQ(d.sfxVolume(), 0.5f);
        EXPECT_FLOAT_EQ(d.musicVolume(), 0.75f);
    }
    EXPECT_EQ(c.sfx, (std::vector<float>{0.5f})) << "no event for a refused volume";
    EXPECT_EQ(c.music, (std::vector<float>{0.75f}));
    EXPECT_EQ(writesOf("sfx"), 1u);
    std::size_t refusals = 0;
    for (const auto& e : world.trace("log"))
        if (e["text"].get<std::string>().find("is not a finite number") != std::string::npos) ++refusals;
    // Three bad values for each of two volumes make six log lines.
    EXPECT_EQ(refusals, 6u) << "each refusal is logged";
}

TEST_F(DataControllerTest, SceneDataCannotSetTheCaches) {
    world.store().setInt("coins", 500);
    // Naming a cache field in scene data fails the whole build with an error that names the field.
    // Were it accepted, a cached 0 would hide the 500 coins in the store.
    const engine::SceneBuild built = world.engine().loader().buildScene(
        nlohmann::json::parse(R"({"objects": [{"name": "Store", "components": [
            {"type": "DataController", "fields": {"_coins": 0}}]}]})"),
        "Store", "store.json");
    EXPECT_FALSE(built);
    EXPECT_THAT(built.error, ::testing::HasSubstr("DataController._coins: run-time state"));
    EXPECT_EQ(world.store().getInt("coins"), 500);
}

TEST_F(DataControllerTest, ACopyReadsTheStoreAgainInsteadOfTheOriginalsCache) {
    DataController& original = data();
    world.store().setInt("coins", 100);
    EXPECT_EQ(original.coins(), 100);
    // The original has cached 100 by now and the store moves on to 150 behind its back. A copy
    // that took over the cache would answer 101; reading the store gives 151.
    world.store().setInt("coins", 150);
    engine::SceneObject* copy =
        world.engine().resources().instantiate(original.sceneObject(), world.emptyScene("Copies"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<DataController>()->AddCoins(1), 151);
    EXPECT_EQ(world.store().getInt("coins"), 151);
}

} // namespace

namespace {

// Another process holding the store file: every write of this one fails.
class HeldStore {
public:
    // Opens a second connection to the same file. In SQLite an exclusive transaction keeps other
    // connections from writing until it ends, so writes fail for as long as this object lives.
    explicit HeldStore(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    // Rolls back without having changed anything, which frees the file, and then closes the
    // connection.
    ~HeldStore() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would close the same connection a second time.
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;

private:
    sqlite3* db_ = nullptr;
};

TEST_F(DataControllerTest, AWriteTheStoreRefusesLeavesCacheStoreAndListenersAsTheyWere) {
    DataController& d = data();
    EventCounter& c = counter();
    d.AddCoins(40);
    d.sfxVolume(0.5f);
    {
        // The inner scope sets how long the file is held: the lock ends at its closing brace,
        // before the checks that need to write again.
        HeldStore other(world.dataDir() / "progress.db");
        // The result is 40 and not 50, so a caller sees the balance that was kept and not the one
        // it asked for.
        EXPECT_EQ(d.AddCoins(10), 40) << "the balance the store still holds";
        EXPECT_EQ(d.RemoveGold(3), 0);
        d.sfxVolume(0.25f);
    }
    EXPECT_EQ(d.coins(), 40);
    EXPECT_EQ(d.golds(), 0);
    EXPECT_FLOAT_EQ(d.sfxVolume(), 0.5f);
    EXPECT_EQ(c.coins, 1) << "only the committed change was told";
    EXPECT_EQ(c.gold, 0);
    EXPECT_EQ(c.sfx, (std::vector<float>{0.5f}));
    // 40 + 10 gives 50. Had the refused addition stayed in the cache, this would be 60.
    EXPECT_EQ(d.AddCoins(10), 50) << "once the file is free again, writes go on from what is stored";
    // Restarting shows that the 50 reached the file and was not just held in memory.
    world.restart();
    EXPECT_EQ(world.store().getInt("coins"), 50);
}

} // namespace
