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
// killed process loses no write that has returned. Reads are served from an in-memory
// mirror loaded when the file is opened.
class KeyValueStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    // Told after every committed write: the key and its new value, or no value when deleted.
    using WriteObserver = std::function<void(std::string_view key, const std::optional<Value>& value)>;

    // Opens (or creates) the store file. A file that is not a readable store is moved
    // aside to "<name>.corrupt-<UTC time>" (never deleted), logged, and a fresh store is made.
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
    // A failed write is logged and leaves the store as it was; none of them throws.
    void setInt(std::string_view key, int32_t value);
    // NaN is refused (logged): SQLite would store it as NULL.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // Removes the key if present.
    void deleteKey(std::string_view key);
    // Removes every key in one transaction; the observer hears of each removed key.
    void deleteAll();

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
    int configure();
    OpenResult failure(int resultCode) const;
    int prepareStatements();
    bool moveAside(std::string_view reason);
    void closeDatabase();
    int loadAll();
    void loadRow(sqlite3_stmt* row);
    bool canWrite(std::string_view action, std::string_view key) const;
    bool commit(sqlite3_stmt* statement, int bindResult, std::string_view action, std::string_view key);
    void write(std::string_view key, Value value);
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
