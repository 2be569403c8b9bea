/*
 * Saves keys and values in an SQLite table through five prepared statements that live as long as
 * the store. Open runs Prepare, which connects, creates the tables and prepares the statements. A
 * typed getter steps the shared lookup through Find and reads the column before the statement is
 * reset. A setter binds its value, then Set adds key and type and Write executes. Since statements
 * are shared, each use has to end in a reset before the next one binds.
 */
#include "engine/store/SqliteStore.h"

#include "engine/core/Log.h"

#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

namespace qm {
namespace {

// The type column: a value reads back only as the type it was set with.
enum ValueType { kInt = 1, kFloat = 2, kString = 3 };

std::string Reason(sqlite3* db, int rc) {
    // With a connection, the text describes its latest failure and rc is ignored, so call this
    // before another SQLite call replaces that error.
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (err != 0) reason += std::string(": ") + std::strerror(err);
    return reason;
}

// Resets a statement when the lookup using it is done.
struct ResetOnExit {
    // Column data is valid only until the reset, so getters build their result first and this
    // destructor runs after. A lookup left unreset would keep its read transaction open and refuse
    // new bindings.
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so key may go away before the step. Parameters
    // count from 1, result columns from 0.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

bool FileIdentity(const std::string& file, unsigned long long& device, unsigned long long& inode) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& file, std::string* reason) {
    // The constructor is private, so make_unique cannot be used. If Prepare fails, the destructor
    // cleans up whatever it had opened.
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    std::string why;
    if (!store->Prepare(&why)) {
        if (reason) *reason = why;
        return nullptr;
    }
    return store;
}

bool SqliteStore::Prepare(std::string* reason) {
    // Even a failed open usually leaves a handle in db_, which supplies the error text and still
    // has to be closed.
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *reason = Reason(db_, rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000); // a second copy of the game waits for the other's write
    // Setup, then a real write (an open counter in a side table) to prove the file is writable.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
        "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY NOT NULL, value);"
        "INSERT INTO meta (name, value) VALUES ('opens', 1) ON CONFLICT (name) DO UPDATE SET value = value + "
        "1;";
    // sqlite3_exec stops at the first statement that fails, so success means the counter write
    // went through too.
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *reason = Reason(db_, rc);
        return false;
    }
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT type, value FROM kv WHERE key = ?1"},
        {&set_, "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM kv"},
        {&keys_, "SELECT key FROM kv ORDER BY key"},
    };
    // Each entry points at a member, so a failure midway leaves the remaining ones null, and
    // finalizing null does nothing.
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *reason = Reason(db_, rc);
            return false;
        }
    }
    // Taken after the setup write, when the file exists; Write compares against these numbers.
    FileIdentity(file_, device_, inode_);
    return true;
}

SqliteStore::~SqliteStore() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (sqlite3_stmt* s : {get_, set_, delete_, deleteAll_, keys_})
        sqlite3_finalize(s);
    // The last connection to close checkpoints the log into the main file and removes it.
    if (db_ && sqlite3_close(db_) != SQLITE_OK) Log::Error("Closing the save file " + file_ + " failed");
}

void SqliteStore::ReadFailed(const std::string& what) const {
    Log::Error("Reading the save file " + file_ + " failed for " + what + " (" + Reason(db_, 0) + ")");
}

// The caller must already hold a ResetOnExit, as this leaves the statement on its row. An absent
// key, a different type and a read error all return false, but only the error is logged.
bool SqliteStore::Find(const std::string& key, int type) const {
    BindKey(get_, key);
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return sqlite3_column_int(get_, 0) == type;
    if (rc != SQLITE_DONE) ReadFailed("\"" + key + "\"");
    return false;
}

bool SqliteStore::HasKey(const std::string& key) const {
    ResetOnExit reset{get_};
    BindKey(get_, key);
    const int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReadFailed("\"" + key + "\"");
    return rc == SQLITE_ROW;
}

int SqliteStore::GetInt(const std::string& key, int def) const {
    ResetOnExit reset{get_};
    // Find has to run before the column is read, since it puts the statement on the row.
    return Find(key, kInt) ? sqlite3_column_int(get_, 1) : def;
}

float SqliteStore::GetFloat(const std::string& key, float def) const {
    ResetOnExit reset{get_};
    return Find(key, kFloat) ? static_cast<float>(sqlite3_column_double(get_, 1)) : def;
}

std::string SqliteStore::GetString(const std::string& key, const std::string& def) const {
    ResetOnExit reset{get_};
    if (!Find(key, kString)) return def;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
    // The explicit length keeps zero bytes inside the string. Asking for the text first makes the
    // byte count refer to that text.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 1))) : std::string();
}

bool SqliteStore::Write(sqlite3_stmt* stmt, const std::string& what) {
    const int rc = sqlite3_step(stmt);
    std::string reason;
    // Captured now because the reset, the rollback and the file check could change the error it
    // reads.
    if (rc != SQLITE_DONE) reason = Reason(db_, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        // Some errors make SQLite roll back by itself; autocommit being off shows that a
        // transaction is still open.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error("Saving failed: could not " + what + " in " + file_ + " (" + reason + ")");
        return false;
    }
    // SQLite keeps writing to a file that was deleted under it; that progress would vanish at exit.
    unsigned long long device = 0, inode = 0;
    // Returns false here even though SQLite reported success, because the path no longer leads to
    // the file being written.
    if (!FileIdentity(file_, device, inode) || device != device_ || inode != inode_) {
        Log::Error("Saving failed: the save file " + file_ +
                   " was removed or replaced; progress will not be kept");
        return false;
    }
    return true;
}

bool SqliteStore::Set(const std::string& key, int type) {
    // The value in parameter 3 must be bound before this call, since Write clears all bindings
    // when it ends.
    BindKey(set_, key);
    sqlite3_bind_int(set_, 2, type);
    return Write(set_, "store \"" + key + "\"");
}

void SqliteStore::SetInt(const std::string& key, int v) {
    sqlite3_bind_int(set_, 3, v);
    Set(key, kInt);
}

void SqliteStore::SetFloat(const std::string& key, float v) {
    // Widening a finite float to double is exact, so the cast in GetFloat restores the same value.
    sqlite3_bind_double(set_, 3, v);
    Set(key, kFloat);
}

void SqliteStore::SetString(const std::string& key, const std::string& v) {
    sqlite3_bind_text(set_, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    Set(key, kString);
}

void SqliteStore::DeleteKey(const std::string& key) {
    BindKey(delete_, key);
    Write(delete_, "delete \"" + key + "\"");
}

void SqliteStore::DeleteAll() {
    Write(deleteAll_, "delete every key");
}

std::vector<std::string> SqliteStore::Keys() const {
    ResetOnExit reset{keys_};
    std::vector<std::string> keys;
    int rc;
    // ORDER BY uses SQLite's default binary collation, which gives the bytewise order. If a step
    // fails midway, the keys read so far are still returned.
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys_, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(keys_, 0)));
    }
    if (rc != SQLITE_DONE) ReadFailed("the list of keys");
    return keys;
}

} // namespace qm
