/*
 * Runs the store through its public interface against real files: round trips, refused writes,
 * observers, damaged files, foreign locks, a full disk and a killed writer. Each test works in its
 * own temporary folder, and most close one store and open another on the same path, so a result
 * has to come from the file and not from memory. LogCapture picks up what the store reports, while
 * RawDatabase and the byte helpers create states from outside it. Scoped blocks set the order
 * throughout, because closing a store or connection at a brace decides what the next step finds on
 * disk. The two process tests fork only while no store is open in the parent.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = KeyValueStore::Value;
using Contents = std::map<std::string, Value, std::less<>>;

// The stream is a temporary, so the bytes are flushed and the file closed before this returns, and
// a store can open the path at once.
void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The buffer gets its size from the file, so embedded zero bytes survive. A missing file makes
// file_size throw, which fails the calling test.
std::string readBytes(const fs::path& file) {
    std::string bytes(fs::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// True when the write was committed.
bool setValue(KeyValueStore& store, std::string_view key, const Value& value) {
    return std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Each type has its own setter, so the branch is picked at compile time. Whatever is
        // neither int32_t nor float goes to setString; a further alternative in Value would need a
        // branch here.
        if constexpr (std::is_same_v<T, int32_t>) return store.setInt(key, v);
        else if constexpr (std::is_same_v<T, float>) return store.setFloat(key, v);
        else return store.setString(key, v);
    }, value);
}

// Keeps the log lines written while it lives.
class LogCapture {
public:
    // The listener holds this, which is why copying is deleted and the destructor must deregister.
    // lines_ is declared before handle_ so that it already exists when the listener is registered.
    LogCapture()
        : handle_(Log::addListener([this](LogLevel level, std::string_view text) {
              lines_.emplace_back(level, std::string(text));
          })) {}
    ~LogCapture() { Log::removeListener(handle_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines of the level that contain fragment.
    int count(LogLevel level, std::string_view fragment = {}) const {
        // With the default empty fragment find returns 0 for every line, so the count covers all
        // lines of the level.
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& line) {
            return line.first == level && line.second.find(fragment) != std::string::npos;
        }));
    }
    bool has(LogLevel level, std::string_view fragment) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const auto& line) {
            return line.first == level && line.second.find(fragment) != std::string::npos;
        });
    }

private:
    std::vector<std::pair<LogLevel, std::string>> lines_;
    int handle_;
};

// A direct SQLite connection, for making files the store itself would never write.
class RawDatabase {
public:
    // SQLite creates a missing file but not a missing folder, so callers make the parent folder
    // first where no store has done so.
    explicit RawDatabase(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    // Closing also drops any lock the connection holds, so the scope of a RawDatabase sets how
    // long it blocks a store.
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const char* sql) {
        char* message = nullptr;
        // One string may hold several statements; they run in order and stop at the first that
        // fails. The message is allocated by SQLite and must go back through sqlite3_free, which
        // accepts null.
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

private:
    sqlite3* db_ = nullptr;
};

// Gives each test an empty folder. Stores are locals of the test body, so they are closed by the
// time TearDown removes the files.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test
        // processes running side by side. The folder is still cleared first, since an id can come
        // round again after a run that left files behind.
        static int counter = 0;
        dir_ = fs::temp_directory_path() / fmt::format("hitch-kv-test-{}-{}", getpid(), ++counter);
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // In a folder that does not exist yet: the store makes it.
    fs::path storeFile() const { return dir_ / "saves" / "progress.db"; }

    // Iterating a folder that does not exist throws, so call this only after a store has created
    // it.
    std::vector<fs::path> movedAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(storeFile().parent_path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        return found;
    }

    fs::path dir_;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopen) {
    // Extremes of each type, plus values that a careless conversion would spoil: 0.1f has no exact
    // binary form, and the denormal would become 0 if flushed. Comparing variants checks the type
    // as well, so an int 0 read back as 0.0f would fail.
    const Contents written{
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.zero", 0},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.lowest", std::numeric_limits<float>::lowest()},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.fraction", 0.1f},
        {"string.long", std::string(100'000, 'x')},
        {"string.plain", std::string("Hitch")},
    };
    {
        KeyValueStore store(storeFile());
        EXPECT_TRUE(store.writable());
        for (const auto& [key, value] : written) EXPECT_TRUE(setValue(store, key, value)) << key;
        EXPECT_EQ(store.values(), written);
    }
    const KeyValueStore reopened(storeFile());
    EXPECT_EQ(reopened.values(), written);
    EXPECT_FALSE(reopened.movedAsideTo());
}

TEST_F(KeyValueStoreTest, ReadsOfAnotherTypeGiveTheFallback) {
    struct Case {
        // The writes are applied in order to the same key, and the last one decides both value and
        // type.
        std::string key;
        std::vector<Value> writes;
        int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // Reads never convert: "12" stored as a string gives -7 from getInt and 2.5f from getFloat,
    // the fallbacks passed in expectReads. In "float then zero int" the stored 0 must come back
    // from getInt instead of -7, so a zero is not mistaken for an absent value.
    const std::vector<Case> cases{
        {"int", {1}, 1, 2.5f, "fallback"},
        {"float", {0.25f}, -7, 0.25f, "fallback"},
        {"numeric string", {std::string("12")}, -7, 2.5f, "12"},
        {"empty string", {std::string()}, -7, 2.5f, ""},
        {"int then string", {1, std::string("x")}, -7, 2.5f, "x"},
        {"string then float", {std::string("x"), 1.5f}, -7, 1.5f, "fallback"},
        {"float then zero int", {1.5f, 0}, 0, 2.5f, "fallback"},
    };
    // Used on the live store and again on a reopened one, so the type must be kept in the file as
    // well as in the running store.
    auto expectReads = [&](const KeyValueStore& store) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(store.hasKey(c.key));
            EXPECT_EQ(store.getInt(c.key, -7), c.asInt);
            EXPECT_EQ(store.getFloat(c.key, 2.5f), c.asFloat);
            EXPECT_EQ(store.getString(c.key, "fallback"), c.asString);
        }
    };
    {
        KeyValueStore store(storeFile());
        for (const auto& c : cases)
            for (const auto& value : c.writes) setValue(store, c.key, value);
        expectReads(store);
    }
    expectReads(KeyValueStore(storeFile()));
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveDefaults) {
    const KeyValueStore store(storeFile());
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getInt("missing", 42), 42);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getFloat("missing", -1.5f), -1.5f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getString("missing", "none"), "none");
}

TEST_F(KeyValueStoreTest, DeletesLastAcrossReopen) {
    {
        KeyValueStore store(storeFile());
        store.setInt("gone", 1);
        store.setString("kept", "yes");
        EXPECT_TRUE(store.deleteKey("gone"));
        EXPECT_TRUE(store.deleteKey("never there")) << "nothing was left to remove: that is a success";
        EXPECT_FALSE(store.hasKey("gone"));
        EXPECT_EQ(store.getInt("gone", 9), 9);
    }
    {
        KeyValueStore store(storeFile());
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ(store.values(), (Contents{{"kept", std::string("yes")}}));
        EXPECT_TRUE(store.deleteAll());
        EXPECT_TRUE(store.values().empty());
    }
    // A third opening shows that deleteAll reached the file.
    EXPECT_TRUE(KeyValueStore(storeFile()).values().empty());
}

// A refused write must leave the earlier value both in the open store and on disk.
TEST_F(KeyValueStoreTest, NaNIsRefusedAndTheOldValueKept) {
    LogCapture log;
    KeyValueStore store(storeFile());
    store.setFloat("speed", 1.0f);
    EXPECT_FALSE(store.setFloat("speed", std::nanf("")));
    EXPECT_EQ(store.getFloat("speed"), 1.0f);
    EXPECT_TRUE(log.has(LogLevel::Error, "NaN"));
    // Reads through a second store while the first is still open, so the value seen is the one
    // already committed.
    EXPECT_EQ(KeyValueStore(storeFile()).getFloat("speed"), 1.0f);
}

TEST_F(KeyValueStoreTest, ObserverHearsEachCommittedChange) {
    using Event = std::pair<std::string, std::optional<Value>>;
    // Declared before the store so that it outlives the observer that refers to it. The key is
    // copied into a string because a view need not stay valid after the call.
    std::vector<Event> events;
    KeyValueStore store(storeFile());
    store.setWriteObserver([&](std::string_view key, const std::optional<Value>& value) {
        events.emplace_back(std::string(key), value);
    });
    store.setInt("a", 1);
    store.setFloat("b", 2.5f);
    store.setString("a", "text");
    store.deleteKey("b");
    // An absent key changes nothing, so no event is expected for it.
    store.deleteKey("absent");
    store.setInt("c", 3);
    // Expected as one empty optional per key still present. By now "b" is gone, which leaves "a"
    // and "c" and so two events.
    store.deleteAll();
    const std::vector<Event> expected{
        {"a", Value(1)},
        {"b", Value(2.5f)},
        {"a", Value(std::string("text"))},
        {"b", std::nullopt},
        {"c", Value(3)},
        {"a", std::nullopt},
        {"c", std::nullopt},
    };
    EXPECT_EQ(events, expected);
}

// The observer runs after the commit, so its exception can neither reach the caller nor roll back
// the value; its text ends up in the error log.
TEST_F(KeyValueStoreTest, ThrowingObserverDoesNotUndoTheWrite) {
    LogCapture log;
    {
        KeyValueStore store(storeFile());
        store.setWriteObserver([](std::string_view, const std::optional<Value>&) {
            throw std::runtime_error("trace is full");
        });
        EXPECT_NO_THROW(store.setInt("a", 1));
        EXPECT_EQ(store.getInt("a"), 1);
    }
    EXPECT_TRUE(log.has(LogLevel::Error, "trace is full"));
    EXPECT_EQ(KeyValueStore(storeFile()).getInt("a"), 1);
}

TEST_F(KeyValueStoreTest, KeysAndValuesCannotChangeTheStatements) {
    // Each text serves as key and as value: quotes, statement fragments, parameter markers,
    // wildcards, multi-byte characters, control characters, the empty string, the table's own name
    // and outer spaces. All must come back byte for byte, which requires them to be bound as data
    // and never spliced into the SQL.
    const std::vector<std::string> texts{
        "'", "\"", "''", "'; DROP TABLE kv; --", "x'); DELETE FROM kv; --", "?1", ":key", "%_*",
        "\\", "Grüße", "東京の道", "🚚 cargo", "line\nbreak\ttab", "", "kv", " padded ",
    };
    Contents expected;
    {
        KeyValueStore store(storeFile());
        for (const auto& text : texts) {
            store.setString(text, text);
            expected.insert_or_assign(text, text);
        }
        // A last ordinary write shows that the table is still there and usable after the texts
        // that speak of dropping or emptying it.
        store.setInt("after", 1);
        expected.insert_or_assign("after", 1);
    }
    const KeyValueStore reopened(storeFile());
    EXPECT_FALSE(reopened.movedAsideTo());
    EXPECT_EQ(reopened.values(), expected);
}

TEST_F(KeyValueStoreTest, EmptyViewsAreStoredAsEmptyStrings) {
    {
        KeyValueStore store(storeFile());
        // A default string_view has a null data pointer, and SQLite binds a null text pointer as
        // NULL, not as an empty string. The store has to tell the two apart, or the key would be
        // lost or its value unreadable on reopening.
        store.setString(std::string_view{}, std::string_view{});
    }
    const KeyValueStore reopened(storeFile());
    EXPECT_TRUE(reopened.hasKey(""));
    EXPECT_EQ(reopened.getString("", "fallback"), "");
}

TEST_F(KeyValueStoreTest, RowsItCannotReadAreSkippedNotFatal) {
    { KeyValueStore(storeFile()).setInt("good", 1); }
    // The columns are key, type and value, with type 0 for int, 1 for float and 2 for string. Each
    // of the six rows breaks one expectation: a type that is none of these, a value of the wrong
    // storage class, or 5000000000, which is above the int32_t maximum of 2147483647. The
    // connection is a temporary and closes before the store opens.
    RawDatabase(storeFile()).exec(
        "INSERT INTO kv VALUES('unknown type', 9, 1), ('int as text', 0, 'one'), ('float as null', 1, NULL),"
        " ('string as int', 2, 5), ('int too big', 0, 5000000000), ('string as blob', 2, x'41')");
    LogCapture log;
    KeyValueStore store(storeFile());
    EXPECT_FALSE(store.movedAsideTo());
    EXPECT_EQ(store.values(), (Contents{{"good", 1}}));
    // One warning per skipped row, hence six.
    EXPECT_EQ(log.count(LogLevel::Warning), 6);
    EXPECT_TRUE(log.has(LogLevel::Warning, "unknown type"));
    // The skipped row still occupies its key in the table, so saving under that key must replace
    // it instead of failing on the duplicate.
    store.setInt("unknown type", 3);
    EXPECT_EQ(KeyValueStore(storeFile()).getInt("unknown type"), 3);
}

struct CorruptCase {
    // Becomes part of the test's name, so use only letters, digits and underscores, and keep it
    // unique.
    std::string name;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by argument lookup and prints the name instead of a dump of the object's
// bytes.
void PrintTo(const CorruptCase& corruptCase, std::ostream* out) { *out << corruptCase.name; }

// 400 values of 200 bytes are 80,000 bytes of payload, about twenty pages of 4096, so halving the
// file or overwriting its middle hits real data. The store is closed on return.
void makeStoreWithManyPages(const fs::path& file) {
    KeyValueStore store(file);
    for (int i = 0; i < 400; ++i) store.setString(fmt::format("key-{:04}", i), std::string(200, 'v'));
}

// Overwrites offsets 8192 to 24575 and leaves the first 8192 bytes alone, so the file still begins
// like a valid database and the damage shows only deeper in. The pattern depends only on the
// offset (0 at 8192, 7 at 8193), so each run damages the file alike.
void damagePages(const fs::path& file) {
    std::string bytes = readBytes(file);
    for (size_t i = 4096 * 2; i < 4096 * 6 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeBytes(file, bytes);
}

const CorruptCase kCorruptCases[] = {
    {"garbage", [](const fs::path& file) { writeBytes(file, std::string(5000, '\x5a') + "not a store"); }},
    {"garbage_with_side_files",
     [](const fs::path& file) {
         // A real header has a zero byte after "SQLite format 3"; here a space follows, so the
         // file only resembles a database.
         writeBytes(file, "SQLite format 3 but not really");
         // The += appends to the file name itself, where / would start a new path component.
         writeBytes(fs::path(file) += "-wal", "stale log");
         writeBytes(fs::path(file) += "-journal", "stale journal");
     }},
    {"truncated",
     [](const fs::path& file) {
         makeStoreWithManyPages(file);
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"damaged_pages",
     [](const fs::path& file) {
         makeStoreWithManyPages(file);
         damagePages(file);
     }},
    {"damaged_with_write_ahead_log",
     [](const fs::path& file) {
         // A snapshot taken while a store is open: its last write is still only in the log.
         const fs::path scratch = fs::path(file).replace_filename("scratch.db");
         makeStoreWithManyPages(scratch);
         // This store must stay open across both copies: closing the last connection normally
         // folds the log into the main file and removes it, leaving no log to copy.
         KeyValueStore live(scratch);
         live.setString("only in the log", "x");
         fs::copy_file(scratch, file);
         fs::copy_file(fs::path(scratch) += "-wal", fs::path(file) += "-wal");
         damagePages(file);
     }},
    {"kv_of_another_shape",
     [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         // A sound SQLite file whose kv table has other columns, so the store cannot use it
         // although nothing is damaged.
         RawDatabase(file).exec("CREATE TABLE kv(name TEXT, data BLOB); INSERT INTO kv VALUES('a', x'00')");
     }},
    {"kv_without_primary_key",
     [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         // The column names fit, but an upsert needs a unique key to detect a conflict, and this
         // table has none.
         RawDatabase(file).exec("CREATE TABLE kv(key TEXT, type INTEGER NOT NULL, value)");
     }},
};

class CorruptFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

// Runs once per kind of bad file: the main file and its side files must be kept unchanged under a
// new name, and a usable empty store must take their place.
TEST_P(CorruptFileTest, IsMovedAsideWhole) {
    GetParam().make(storeFile());
    std::map<std::string, std::string> original;
    // The bytes are taken before the store opens, since opening may already touch them. The empty
    // suffix stands for the main file, and side files that do not exist are left out.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path side = fs::path(storeFile()) += suffix;
        if (fs::exists(side)) original[suffix] = readBytes(side);
    }

    LogCapture log;
    {
        KeyValueStore store(storeFile());
        ASSERT_TRUE(store.movedAsideTo());
        const fs::path moved = *store.movedAsideTo();
        // The new name adds eight digits, T, six digits and Z, then optionally a dash and a number
        // that keeps a second move to the same name apart.
        EXPECT_TRUE(std::regex_match(moved.filename().string(),
                                     std::regex(R"(progress\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)")))
            << moved;
        // Side files must follow the main file's new name, or SQLite could no longer match the log
        // to its database. Comparing with == inside EXPECT_TRUE keeps whole file contents out of a
        // failure message.
        for (const auto& [suffix, bytes] : original)
            EXPECT_TRUE(readBytes(fs::path(moved) += suffix) == bytes) << "changed: '" << suffix << "'";
        EXPECT_TRUE(log.has(LogLevel::Error, moved.string()));
        EXPECT_TRUE(store.values().empty());
        store.setInt("fresh", 1);
    }
    const KeyValueStore reopened(storeFile());
    EXPECT_FALSE(reopened.movedAsideTo());
    // Only the new key may appear; an old log left beside the new file could otherwise interfere
    // with it.
    EXPECT_EQ(reopened.values(), (Contents{{"fresh", 1}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorruptFileTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

TEST_F(KeyValueStoreTest, RepeatedCorruptionKeepsEveryMovedFile) {
    // Keyed by path, so a name used twice makes emplace insert nothing and the size falls below 3.
    // The rounds run quickly enough to share a second, which the time in the name alone cannot
    // separate.
    std::map<fs::path, std::string> moved;
    for (int round = 0; round < 3; ++round) {
        // The round number makes each content distinct, so a later move that overwrote an earlier
        // file would show.
        const std::string garbage = fmt::format("garbage of round {}", round) + std::string(1000, '\x01');
        writeBytes(storeFile(), garbage);
        const KeyValueStore store(storeFile());
        ASSERT_TRUE(store.movedAsideTo());
        moved.emplace(*store.movedAsideTo(), garbage);
    }
    ASSERT_EQ(moved.size(), 3u) << "a moved file's name was used twice";
    for (const auto& [file, bytes] : moved) EXPECT_TRUE(readBytes(file) == bytes) << file;
}

TEST_F(KeyValueStoreTest, LockedFileIsLeftAloneAndWritesAreRefused) {
    { KeyValueStore(storeFile()).setInt("kept", 1); }
    {
        // Another program holding the file must not make the store take it for damage.
        RawDatabase holder(storeFile());
        // In exclusive locking mode the connection keeps its lock after the insert has committed,
        // until it closes. The store therefore cannot even read the file while holder lives, yet
        // the holder row is there afterwards.
        holder.exec("PRAGMA locking_mode=EXCLUSIVE; INSERT INTO kv VALUES('holder', 0, 2)");
        LogCapture log;
        KeyValueStore store(storeFile());
        EXPECT_FALSE(store.movedAsideTo());
        EXPECT_FALSE(store.writable());
        EXPECT_TRUE(log.has(LogLevel::Error, "unavailable"));
        EXPECT_FALSE(store.setInt("lost", 2));
        EXPECT_FALSE(store.hasKey("lost"));
    }
    EXPECT_TRUE(movedAsideFiles().empty());
    EXPECT_EQ(KeyValueStore(storeFile()).values(), (Contents{{"holder", 2}, {"kept", 1}}));
}

TEST_F(KeyValueStoreTest, HealthyFileWhoseSetUpFailsIsLeftInPlaceAndReadOnly) {
    { KeyValueStore(storeFile()).setInt("coins", 500); }
    // A sound file against which the save statement cannot be prepared, as an SQLite without
    // upsert would refuse it: someone else's trigger names a table that is not there.
    RawDatabase(storeFile()).exec(
        "CREATE TRIGGER audit AFTER INSERT ON kv BEGIN INSERT INTO audit_log VALUES(new.key); END");
    const std::string before = readBytes(storeFile());
    LogCapture log;
    {
        KeyValueStore store(storeFile());
        EXPECT_FALSE(store.movedAsideTo());
        EXPECT_FALSE(store.writable());
        EXPECT_TRUE(log.has(LogLevel::Error, "audit_log"));
        EXPECT_EQ(store.values(), (Contents{{"coins", 500}})) << "what the file holds stays readable";
        EXPECT_FALSE(store.setInt("coins", 510));
        // The trigger concerns inserts only, but deletes are refused too: a store that cannot save
        // is read-only as a whole.
        EXPECT_FALSE(store.deleteKey("coins"));
        EXPECT_EQ(store.getInt("coins"), 500);
    }
    EXPECT_TRUE(movedAsideFiles().empty());
    EXPECT_TRUE(readBytes(storeFile()) == before) << "the file was changed";
}

// Another program (a second copy of the game) holds the write lock while the game saves.
TEST_F(KeyValueStoreTest, WritesUnderAnotherProgramsLockFailQuicklyAndChangeNothing) {
    struct Case {
        // The name expected in the error line, in quotes. For deleteAll that is the phrase "every
        // key", not an actual key.
        const char* key;
        std::function<bool(KeyValueStore&)> write;
    };
    const std::vector<Case> cases{
        {"coins", [](KeyValueStore& s) { return s.setInt("coins", 7); }},
        {"volume", [](KeyValueStore& s) { return s.setFloat("volume", 0.25f); }},
        {"name", [](KeyValueStore& s) { return s.setString("name", "Van"); }},
        {"kept", [](KeyValueStore& s) { return s.deleteKey("kept"); }},
        {"every key", [](KeyValueStore& s) { return s.deleteAll(); }},
    };
    // Opened before the lock is taken, so the store is writable and meets the lock only when it
    // writes.
    KeyValueStore store(storeFile());
    ASSERT_TRUE(store.setInt("kept", 1));
    int told = 0;
    store.setWriteObserver([&](std::string_view, const std::optional<Value>&) { ++told; });
    {
        RawDatabase holder(storeFile());
        holder.exec("BEGIN EXCLUSIVE");
        LogCapture log;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            const auto started = std::chrono::steady_clock::now();
            EXPECT_FALSE(c.write(store));
            // The wait for the lock is bounded (50 ms) so the frame goes on; this is a wide margin.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
            // The log is not cleared between cases; the count stays 1 because each case has its
            // own quoted name.
            EXPECT_EQ(log.count(LogLevel::Error, fmt::format("'{}'", c.key)), 1);
            EXPECT_EQ(store.values(), (Contents{{"kept", 1}}));
        }
        EXPECT_EQ(told, 0);
        holder.exec("ROLLBACK");
    }
    // The same store must recover once the lock is gone. Order matters for the count: coins,
    // volume and name are saved (3), kept is deleted (1), then deleteAll removes the three saved
    // keys (3), giving 7.
    for (const auto& c : cases) EXPECT_TRUE(c.write(store)) << c.key;
    EXPECT_EQ(told, 7) << "three saves, one delete, then three keys deleted at once";
    EXPECT_TRUE(KeyValueStore(storeFile()).values().empty());
}

// Runs in a child process whose files cannot grow, as on a full disk.
// Returns a bit per broken expectation, 0 when all held.
int writeWithFullDisk(const fs::path& file) {
    // Opened before the limit is set, since opening may itself need to write. The log capture
    // starts later, so only errors from the four writes are counted.
    KeyValueStore store(file);
    int told = 0;
    store.setWriteObserver([&](std::string_view, const std::optional<Value>&) { ++told; });
    LogCapture log;
    // Writing past the limit raises this signal, which kills the process by default; when it is
    // ignored, the write call fails with an error the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    // A braced list is evaluated left to right, so the four writes run in the order shown.
    const bool committed[] = {store.setInt("kept", 2), store.setString("new", "x"), store.deleteKey("kept"),
                              store.deleteAll()};
    int broken = std::count(std::begin(committed), std::end(committed), true) != 0 ? 32 : 0;
    if (store.getInt("kept") != 1) broken |= 2;
    if (store.hasKey("new")) broken |= 4;
    if (told != 0) broken |= 8;
    if (log.count(LogLevel::Error) != 4) broken |= 16;
    return broken;
}

TEST_F(KeyValueStoreTest, FailedWriteChangesNothingAndTellsNoOne) {
    { KeyValueStore(storeFile()).setInt("kept", 1); }
    // The limit applies to a whole process, so a child takes it and the parent can still write.
    // The store above is already closed, because an SQLite connection must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // _exit skips the exit handlers and buffered output inherited from the parent, so the child
    // cannot report test results of its own.
    if (child == 0) _exit(writeWithFullDisk(storeFile()));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 no limit, 2 value changed, 4 key added, 8 observer told, "
                                         "16 not one error per failed write, 32 a failed write returned true";
    EXPECT_EQ(KeyValueStore(storeFile()).values(), (Contents{{"kept", 1}}));
}

// Far more writes than the reports awaited, so that the child is still busy when it is killed.
constexpr int32_t kWritesInChild = 20'000;
constexpr size_t kReportsBeforeKill = 300;

struct Planned {
    std::string key;
    Value value;
};

std::vector<Planned> plannedWrites() {
    std::vector<Planned> writes;
    for (int32_t i = 0; i < kWritesInChild; ++i) {
        const std::string key = fmt::format("key-{}", i);
        // The three types take turns: 0 gives the int 0, 1 gives 1.5f and 2 gives "value-2". The
        // value follows from the index, so a mixed-up row would be noticed.
        switch (i % 3) {
        case 0: writes.push_back({key, Value(i)}); break;
        case 1: writes.push_back({key, Value(static_cast<float>(i) + 0.5f)}); break;
        default: writes.push_back({key, Value(fmt::format("value-{}", i))}); break;
        }
    }
    return writes;
}

// The child: writes, and reports each write's index once the setter has returned.
[[noreturn]] void writeAndReport(const fs::path& file, const std::vector<Planned>& writes, int reportFd) {
    KeyValueStore store(file);
    for (int32_t i = 0; i < kWritesInChild; ++i) {
        setValue(store, writes[static_cast<size_t>(i)].key, writes[static_cast<size_t>(i)].value);
        // Sent only after the setter has returned, so a received index stands for a finished call.
        // The result is not looked at here; a refused write shows up in the parent as a missing
        // key.
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    }
    _exit(0);
}

// False at end of file, on an error or on a partial index, all of which end the parent's loop.
bool readReport(int fd, int32_t& index) {
    return read(fd, &index, sizeof index) == static_cast<ssize_t>(sizeof index);
}

TEST_F(KeyValueStoreTest, KilledWriterLosesNoReportedWrite) {
    // Built before the fork, so both processes hold the same plan and an index is all that has to
    // cross the pipe.
    const std::vector<Planned> writes = plannedWrites();
    fs::create_directories(storeFile().parent_path());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeFds[0]);
        writeAndReport(storeFile(), writes, pipeFds[1]);
    }
    // While the parent holds a write end, the pipe never reports end of file, and the read loop
    // would hang if the child died early.
    close(pipeFds[1]);
    std::vector<int32_t> reported;
    int32_t index = 0;
    while (reported.size() < kReportsBeforeKill && readReport(pipeFds[0], index)) reported.push_back(index);
    // SIGKILL cannot be caught, so the child gets no chance to close its store or tidy its files.
    kill(child, SIGKILL);
    // Waiting ensures the child is gone, and its file locks with it, before the parent opens the
    // store.
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);
    ASSERT_EQ(reported.size(), kReportsBeforeKill) << "the child stopped writing early";

    const KeyValueStore store(storeFile());
    EXPECT_FALSE(store.movedAsideTo());
    // The child may have committed more writes than it had reported when it died, so further keys
    // are allowed and only the reported ones must be present.
    for (const int32_t i : reported) {
        const Planned& planned = writes[static_cast<size_t>(i)];
        const auto found = store.values().find(planned.key);
        ASSERT_NE(found, store.values().end()) << planned.key;
        EXPECT_EQ(found->second, planned.value) << planned.key;
    }
}

} // namespace
} // namespace engine
