#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"

#include <fmt/chrono.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Codes of the type column. Files on disk hold them: never renumber.
enum class TypeCode : int64_t { Int = 0, Float = 1, String = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// The kv table's columns as "name:primary-key-position", in order.
constexpr const char* kShapeQuery =
    "SELECT group_concat(name || ':' || pk, ',') FROM "
    "(SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid)";
constexpr std::string_view kExpectedShape = "key:1,type:0,value:0";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kRemove = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kRemoveAll = "DELETE FROM kv";
constexpr const char* kSelectAll = "SELECT key, type, value FROM kv";
// Every SQLite database file begins with these 16 bytes.
constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};
// How long opening waits for a lock held by another process (a second copy of the game)
// before it gives up: start-up can afford it, no frame is running yet.
constexpr int kOpenBusyTimeoutMs = 1000;
// How long a write waits for such a lock: writes happen inside frames, and a frame must
// not freeze while another process holds the file.
constexpr int kWriteBusyTimeoutMs = 50;
// Files SQLite keeps beside the database; they belong to it when it is moved aside.
constexpr std::string_view kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

int prepare(sqlite3* db, const char* sql, StatementPtr& statement) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement.reset(raw);
    return rc;
}

std::string columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const auto bytes = static_cast<size_t>(sqlite3_column_bytes(row, column));
    return text ? std::string(text, bytes) : std::string();
}

// Runs a statement that yields one text cell (a pragma, a check) into `out`.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    StatementPtr statement;
    int rc = prepare(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) out = columnText(statement.get(), 0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Only damage makes a file no store of ours. A plain SQL error is not damage: an older
// SQLite that lacks a feature, or a schema addition of someone else's, can give one on a
// healthy file. Neither are locks, I/O or permissions.
bool meansDamaged(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// SQLite takes a null pointer as NULL, which an empty string_view may carry.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // The text outlives the step; bindings are cleared right after it.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), nullptr,
                               SQLITE_UTF8);
}

TypeCode typeCodeOf(const KeyValueStore::Value& value) {
    return std::visit(Overloaded{[](int32_t) { return TypeCode::Int; }, [](float) { return TypeCode::Float; },
                                 [](const std::string&) { return TypeCode::String; }},
                      value);
}

int bindValue(sqlite3_stmt* statement, int index, const KeyValueStore::Value& value) {
    return std::visit(
        Overloaded{[&](int32_t number) { return sqlite3_bind_int(statement, index, number); },
                   [&](float number) { return sqlite3_bind_double(statement, index, static_cast<double>(number)); },
                   [&](const std::string& text) { return bindText(statement, index, text); }},
        value);
}

int bindUpsert(sqlite3_stmt* statement, std::string_view key, const KeyValueStore::Value& value) {
    int rc = bindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, static_cast<int64_t>(typeCodeOf(value)));
    if (rc == SQLITE_OK) rc = bindValue(statement, 3, value);
    return rc;
}

std::optional<int32_t> decodeInt(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) != SQLITE_INTEGER) return std::nullopt;
    const int64_t number = sqlite3_column_int64(row, column);
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(number);
}

std::optional<float> decodeFloat(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) != SQLITE_FLOAT) return std::nullopt;
    const double number = sqlite3_column_double(row, column);
    if (std::isfinite(number) && std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(number);
}

std::optional<KeyValueStore::Value> decodeValue(sqlite3_stmt* row, int typeColumn, int valueColumn) {
    switch (static_cast<TypeCode>(sqlite3_column_int64(row, typeColumn))) {
    case TypeCode::Int: return decodeInt(row, valueColumn);
    case TypeCode::Float: return decodeFloat(row, valueColumn);
    case TypeCode::String:
        if (sqlite3_column_type(row, valueColumn) != SQLITE_TEXT) return std::nullopt;
        return columnText(row, valueColumn);
    }
    return std::nullopt;
}

std::string_view storageClassName(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER: return "integer";
    case SQLITE_FLOAT: return "real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "blob";
    default: return "null";
    }
}

std::filesystem::path withSuffix(std::filesystem::path file, std::string_view suffix) {
    file += suffix;
    return file;
}

bool pathTaken(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
}

bool nameTaken(const std::filesystem::path& file) {
    if (pathTaken(file)) return true;
    for (const auto suffix : kSideFileSuffixes)
        if (pathTaken(withSuffix(file, suffix))) return true;
    return false;
}

// "<file>.corrupt-<UTC time>", with a counter when that name (or a side file of it) exists.
std::filesystem::path asideName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const std::string base = fmt::format("{}.corrupt-{:%Y%m%dT%H%M%SZ}", file.string(), fmt::gmtime(now));
    std::filesystem::path candidate = base;
    for (int counter = 1; nameTaken(candidate); ++counter) candidate = fmt::format("{}-{}", base, counter);
    return candidate;
}

// Caught before SQLite opens it: SQLite would already rewrite or delete the side files.
bool hasForeignContent(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::array<char, kDatabaseHeader.size()> header{};
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    return std::string_view(header.data(), static_cast<size_t>(in.gcount())) != kDatabaseHeader;
}

// The value under the key if it holds a T, else null.
template <class T>
const T* findAs(const std::map<std::string, KeyValueStore::Value, std::less<>>& values, std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

void createParentDirectories(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    if (parent.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) Log::error("Store: could not create the folder {}: {}", parent.string(), error.message());
}

} // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) { open(); }

KeyValueStore::~KeyValueStore() { closeDatabase(); }

int32_t KeyValueStore::getInt(std::string_view key, int32_t fallback) const {
    const auto* number = findAs<int32_t>(values_, key);
    return number ? *number : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const auto* number = findAs<float>(values_, key);
    return number ? *number : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const auto* text = findAs<std::string>(values_, key);
    return text ? *text : std::string(fallback);
}

bool KeyValueStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool KeyValueStore::setInt(std::string_view key, int32_t value) { return write(key, value); }

bool KeyValueStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::error("Store {}: refused to save NaN under '{}'", file_.string(), key);
        return false;
    }
    return write(key, value);
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) { return write(key, std::string(value)); }

bool KeyValueStore::deleteKey(std::string_view key) {
    if (!canWrite("delete", key)) return false;
    // Deleted in the file even when the mirror lacks it: a row skipped at load goes too.
    if (!commit(remove_, bindText(remove_, 1, key), "delete", key)) return false;
    const auto found = values_.find(key);
    if (found == values_.end()) return true;
    values_.erase(found);
    notify(key, std::nullopt);
    return true;
}

bool KeyValueStore::deleteAll() {
    if (!canWrite("delete", "every key")) return false;
    if (!commit(removeAll_, SQLITE_OK, "delete", "every key")) return false;
    const auto removed = std::exchange(values_, {});
    for (const auto& entry : removed) notify(entry.first, std::nullopt);
    return true;
}

void KeyValueStore::open() {
    createParentDirectories(file_);
    OpenResult result = tryOpen();
    if (result.outcome == OpenOutcome::Unreadable) {
        // A normal close would fold the write-ahead log into the damaged file and delete it.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
        closeDatabase();
        if (moveAside(result.reason)) result = tryOpen();
    }
    if (result.outcome == OpenOutcome::Opened) return;
    closeDatabase();
    Log::error("Store {} is unavailable ({}); the file is left as it is, {} value(s) read from it, and nothing "
               "will be saved this session",
               file_.string(), result.reason, values_.size());
}

KeyValueStore::OpenResult KeyValueStore::tryOpen() {
    values_.clear();
    if (hasForeignContent(file_)) return {OpenOutcome::Unreadable, "not an SQLite database"};
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return unavailable(rc);
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    OpenResult result = checkReadable();
    if (result.outcome != OpenOutcome::Opened) return result;
    // The file has passed the checks: whatever fails from here on leaves it where it is.
    if (const int setUp = setUpStatements(); setUp != SQLITE_OK) {
        const OpenResult why = unavailable(setUp);
        // A store that cannot save still shows what the file holds.
        loadAll();
        return why;
    }
    if (const int loaded = loadAll(); loaded != SQLITE_OK) return unavailable(loaded);
    sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
    return result;
}

// Only reads: a file found unreadable is moved aside with the bytes it had.
KeyValueStore::OpenResult KeyValueStore::checkReadable() const {
    std::string check;
    int rc = queryText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return checkFailure(rc);
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');
        return {OpenOutcome::Unreadable, "damaged: " + check};
    }
    std::string shape;
    rc = queryText(db_, kShapeQuery, shape);
    if (rc != SQLITE_OK) return checkFailure(rc);
    // No kv table yet is a new store; one of another shape belongs to someone else.
    if (!shape.empty() && shape != kExpectedShape)
        return {OpenOutcome::Unreadable, fmt::format("its kv table has the columns {}", shape)};
    return {OpenOutcome::Opened, {}};
}

int KeyValueStore::setUpStatements() {
    const int rc = configure();
    return rc == SQLITE_OK ? prepareStatements() : rc;
}

int KeyValueStore::configure() {
    std::string journalMode;
    int rc = queryText(db_, "PRAGMA journal_mode=WAL", journalMode);
    if (rc != SQLITE_OK) return rc;
    if (journalMode != "wal") Log::warning("Store {}: journal mode is '{}', not WAL", file_.string(), journalMode);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    return rc;
}

KeyValueStore::OpenResult KeyValueStore::checkFailure(int resultCode) const {
    return {meansDamaged(resultCode) ? OpenOutcome::Unreadable : OpenOutcome::Unavailable, errorText(resultCode)};
}

KeyValueStore::OpenResult KeyValueStore::unavailable(int resultCode) const {
    return {OpenOutcome::Unavailable, errorText(resultCode)};
}

std::string KeyValueStore::errorText(int resultCode) const {
    return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode);
}

int KeyValueStore::prepareStatements() {
    int rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kRemove, -1, &remove_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kRemoveAll, -1, &removeAll_, nullptr);
    return rc;
}

bool KeyValueStore::moveAside(std::string_view reason) {
    const std::filesystem::path target = asideName(file_);
    std::error_code error;
    std::filesystem::rename(file_, target, error);
    if (error) {
        Log::error("Store {} is unreadable ({}) and could not be moved aside: {}", file_.string(), reason,
                   error.message());
        return false;
    }
    for (const auto suffix : kSideFileSuffixes) {
        const auto side = withSuffix(file_, suffix);
        if (!pathTaken(side)) continue;
        std::filesystem::rename(side, withSuffix(target, suffix), error);
        if (error) Log::error("Store: could not move {} aside: {}", side.string(), error.message());
    }
    Log::error("Store {} was unreadable ({}); moved it to {} and started an empty store", file_.string(), reason,
               target.string());
    movedAside_ = target;
    return true;
}

void KeyValueStore::closeDatabase() {
    for (sqlite3_stmt** statement : {&upsert_, &remove_, &removeAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (sqlite3_close(db_) != SQLITE_OK) Log::error("Store {}: could not close: {}", file_.string(), sqlite3_errmsg(db_));
    db_ = nullptr;
}

int KeyValueStore::loadAll() {
    StatementPtr select;
    int rc = prepare(db_, kSelectAll, select);
    if (rc != SQLITE_OK) return rc; // no kv table: nothing to show
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) loadRow(select.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;
    // Half a store would look like lost progress: show all of it or nothing.
    values_.clear();
    return rc;
}

void KeyValueStore::loadRow(sqlite3_stmt* row) {
    // Storage classes are read before any conversion: reading a column as text may change them.
    const bool keyIsText = sqlite3_column_type(row, 0) == SQLITE_TEXT;
    const int storageClass = sqlite3_column_type(row, 2);
    auto value = keyIsText ? decodeValue(row, 1, 2) : std::nullopt;
    const std::string key = columnText(row, 0);
    if (value) {
        values_.insert_or_assign(key, std::move(*value));
        return;
    }
    Log::warning("Store {}: skipped key '{}': type code {} with a {} value is not a value this store writes",
                 file_.string(), key, sqlite3_column_int64(row, 1), storageClassName(storageClass));
}

bool KeyValueStore::canWrite(std::string_view action, std::string_view key) const {
    if (writable()) return true;
    Log::error("Store {}: could not {} '{}': the file is unavailable", file_.string(), action, key);
    return false;
}

bool KeyValueStore::commit(sqlite3_stmt* statement, int bindResult, std::string_view action, std::string_view key) {
    const int rc = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    const std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    Log::error("Store {}: could not {} '{}': {}", file_.string(), action, key, reason);
    return false;
}

bool KeyValueStore::write(std::string_view key, Value value) {
    if (!canWrite("save", key)) return false;
    if (!commit(upsert_, bindUpsert(upsert_, key, value), "save", key)) return false;
    const auto stored = values_.insert_or_assign(std::string(key), std::move(value)).first;
    notify(key, stored->second);
    return true;
}

void KeyValueStore::notify(std::string_view key, const std::optional<Value>& value) const {
    if (!observer_) return;
    // A failing listener (the trace, say) must not make a committed write look failed.
    try {
        observer_(key, value);
    } catch (const std::exception& error) {
        Log::error("Store {}: the write observer failed on '{}': {}", file_.string(), key, error.what());
    }
}

} // namespace engine
