#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent preferences: integer, float and string values under string keys.
// Every write is its own committed SQLite transaction (WAL, synchronous=NORMAL), so a
// killed process loses no write that has returned true. Reads are served from an in-memory
// mirror loaded when the file is opened, which only ever holds committed values.
// Main thread only.
class KeyValueStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    // Told after every committed write: the key and its new value, or no value when deleted.
    using WriteObserver = std::function<void(std::string_view key, const std::optional<Value>& value)>;

    // Opens (or creates) the store file. A file that fails the integrity or table-shape
    // checks is moved aside to "<name>.corrupt-<UTC time>" (never deleted), logged, and a
    // fresh store is made. A file that passes them but cannot be opened for writing (locked
    // by another process, a set-up statement this SQLite refuses) is left as it is and
    // logged; the store is then read-only for the session: reads show what the file holds,
    // writes return false.
    explicit KeyValueStore(std::filesystem::path file);
    // Closes the file; every write has already been committed.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Reads return the fallback when the key is absent or holds another type.
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    // True when the key holds a value of any type.
    bool hasKey(std::string_view key) const;

    // Writes commit before returning and replace any value (of any type) under the key.
    // Each returns true when the change is committed. A failed write returns false, is
    // logged once with its key, and leaves the file, the mirror and the observer as they
    // were, so a caller that keeps its own copy updates it only on true. None of them throws.
    // A write waits at most 50 ms for a lock held by another process, then fails.
    bool setInt(std::string_view key, int32_t value);
    // NaN is refused (logged, false): SQLite would store it as NULL.
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    // Removes the key if present (true for an absent key as well: nothing was left to remove).
    bool deleteKey(std::string_view key);
    // Removes every key in one transaction; the observer hears of each removed key.
    bool deleteAll();
    // False when the file could not be opened for writing: every write then returns false.
    bool writable() const { return db_ != nullptr; }

    // The whole content, ordered by key (for tests, tools and the trace).
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    const std::filesystem::path& file() const { return file_; }
    // Where a corrupt file was moved at open time, if it was.
    const std::optional<std::filesystem::path>& movedAsideTo() const { return movedAside_; }

    // Replaces the observer told of committed writes (an empty function removes it).
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

private:
    // An unreadable file is moved aside; an unavailable one (locked, no permission) is left alone.
    enum class OpenOutcome { Opened, Unreadable, Unavailable };
    struct OpenResult {
        OpenOutcome outcome;
        std::string reason;
    };

    void open();
    OpenResult tryOpen();
    OpenResult checkReadable() const;
    int setUpStatements();
    int configure();
    int prepareStatements();
    // A failed check: damage makes the file unreadable, anything else unavailable.
    OpenResult checkFailure(int resultCode) const;
    OpenResult unavailable(int resultCode) const;
    std::string errorText(int resultCode) const;
    bool moveAside(std::string_view reason);
    void closeDatabase();
    int loadAll();
    void loadRow(sqlite3_stmt* row);
    bool canWrite(std::string_view action, std::string_view key) const;
    bool commit(sqlite3_stmt* statement, int bindResult, std::string_view action, std::string_view key);
    bool write(std::string_view key, Value value);
    void notify(std::string_view key, const std::optional<Value>& value) const;

    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    WriteObserver observer_;
};

} // namespace engine
