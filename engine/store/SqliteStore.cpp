/*
 * Keeps the values in memory for reading and passes each change on to a SQLite file from a second
 * thread. Open checks the file, loads its rows, prepares the statements and starts the writer.
 * From then on a setter changes the memory copy and queues a Change, which Run takes in batches to
 * Commit. Failures travel back as strings and are logged by the calling thread during a later
 * store call. The destructor lets the queue drain before the connection closes.
 */
#include "engine/store/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/store/StoreRecovery.h"
#include "engine/store/SyncCountingVfs.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

namespace qm {
namespace {

using Value = std::variant<int, float, std::string>;

// Describes the connection's last error, so call it before anything else uses that connection.
// Without a connection only the general text of the code is available.
std::string Reason(sqlite3* db, int rc) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (err != 0) reason += std::string(": ") + std::strerror(err);
    return reason;
}

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// Device and inode together identify the file itself and not its path, so a path that now leads to
// another file can be noticed. False when the path cannot be looked up.
bool FileIdentity(const std::string& file, unsigned long long& device, unsigned long long& inode) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// One change, as the writer commits it.
struct Change {
    enum Kind { Set, Delete, DeleteAll } kind;
    std::string key;
    Value value;
};

} // namespace

// The connection and the thread that commits the changes. The game's thread only touches the queue, the
// counters and the error list, under the lock; the connection belongs to the writer thread once it runs.
struct SqliteStore::Writer {
    std::string file;
    sqlite3* db = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    // Identity of the file when opened, to notice it being removed or replaced under us.
    unsigned long long device = 0, inode = 0;

    std::mutex mutex;
    std::condition_variable wake;    // the writer waits for changes
    std::condition_variable written; // Flush waits for the writer
    std::deque<Change> queue;
    bool stopping = false;
    // Counts of changes queued and changes dealt with; the difference is what is still waiting or
    // being written. Neither goes down, which lets Flush wait for a number.
    std::uint64_t made = 0, finished = 0;
    std::vector<std::string> errors;
    std::atomic<bool> hasErrors{false};
    std::thread thread;

    explicit Writer(std::string f) : file(std::move(f)) {}
    ~Writer() { Close(); }

    // Runs at the end of the thread, and again from the destructor, where the cleared pointers
    // leave it nothing to do. When Open fails before the thread starts, the destructor's call is
    // the one that releases everything.
    void Close() {
        // The statements go first: sqlite3_close refuses a connection that still has some.
        for (sqlite3_stmt* s : {set, remove, removeAll})
            sqlite3_finalize(s);
        set = remove = removeAll = nullptr;
        // The last connection to close checkpoints the log into the main file and removes it.
        if (db && sqlite3_close(db) != SQLITE_OK)
            errors.push_back("Closing the save file " + file + " failed");
        db = nullptr;
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            // Only an empty queue ends the loop, so changes queued before stopping was set are
            // still committed.
            if (queue.empty()) break;
            std::vector<Change> batch(std::make_move_iterator(queue.begin()),
                                      std::make_move_iterator(queue.end()));
            queue.clear();
            // The disk work runs unlocked, so setters need not wait for it; they refill the
            // emptied queue meanwhile.
            lock.unlock();
            std::vector<std::string> failures;
            Commit(batch, failures);
            lock.lock();
            // Failed changes count too, otherwise Flush would wait for ever. The errors are stored
            // under the same lock, so a Flush woken by this batch finds them.
            finished += batch.size();
            for (std::string& f : failures)
                errors.push_back(std::move(f));
            if (!errors.empty()) hasErrors.store(true, std::memory_order_release);
            written.notify_all();
        }
        Close();
        if (!errors.empty()) hasErrors.store(true, std::memory_order_release);
    }

    // The changes waiting together go in one transaction; when it fails, each goes in its own, so that only
    // the change that cannot be written is lost.
    void Commit(const std::vector<Change>& batch, std::vector<std::string>& failures) {
        bool together = false;
        if (batch.size() > 1 && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            together = true;
            for (const Change& c : batch)
                if (Apply(c) != SQLITE_DONE) {
                    together = false;
                    break;
                }
            if (together && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                together = false;
            // Some errors make SQLite roll back by itself. Autocommit is off only while a
            // transaction is still open, and ROLLBACK without one would be an error.
            if (!together && !sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // Starts again from the first change, since none of the batch was kept. Order matters: set
        // a, delete everything, set b must end with b alone.
        if (!together)
            for (const Change& c : batch) {
                const int rc = Apply(c);
                if (rc != SQLITE_DONE) {
                    const std::string reason = Reason(db, rc);
                    // The reason is read before this, because the ROLLBACK would replace the
                    // connection's error message.
                    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    failures.push_back("Saving failed: could not " + What(c) + " in " + file + " (" + reason +
                                       ")");
                }
            }
        // SQLite keeps writing to a file that was deleted under it; that progress would vanish at exit.
        unsigned long long dev = 0, ino = 0;
        if (!FileIdentity(file, dev, ino) || dev != device || ino != inode)
            failures.push_back("Saving failed: the save file " + file +
                               " was removed or replaced; progress will not be kept");
    }

    static std::string What(const Change& c) {
        switch (c.kind) {
        case Change::Set:
            return "store \"" + c.key + "\"";
        case Change::Delete:
            return "delete \"" + c.key + "\"";
        case Change::DeleteAll:
            break;
        }
        return "delete every key";
    }

    // Runs one change's statement; its result code.
    int Apply(const Change& c) {
        sqlite3_stmt* stmt = c.kind == Change::Set ? set : c.kind == Change::Delete ? remove : removeAll;
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. The change lives in the
        // batch until Commit returns, and the bindings are cleared below before that.
        if (c.kind != Change::DeleteAll)
            sqlite3_bind_text(stmt, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
        if (c.kind == Change::Set) {
            if (const int* i = std::get_if<int>(&c.value)) {
                sqlite3_bind_int(stmt, 2, kStoredInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&c.value)) {
                sqlite3_bind_int(stmt, 2, kStoredFloat);
                sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(c.value);
                sqlite3_bind_int(stmt, 2, kStoredString);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc;
    }
};

SqliteStore::SqliteStore(std::string file) : file_(std::move(file)) {}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& file, std::string* reason,
                                               Problem* problem) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    auto writer = std::make_unique<Writer>(file);
    // Gives the caller the reason and the kind of problem; when Open then returns, the local
    // writer is destroyed, which closes the connection and any statements prepared so far.
    auto fail = [&](int rc, const std::string& why) -> std::unique_ptr<SqliteStore> {
        if (reason) *reason = why;
        if (problem) *problem = IsDamage(rc) ? Problem::Damaged : Problem::Unwritable;
        return nullptr;
    };
    if (problem) *problem = Problem::None;

    sqlite3*& db = writer->db;
    // db refers to the writer's own member, since SQLite can hand back a handle even when opening
    // fails, and that one must be closed too.
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, SyncCountingVfsName());
    if (rc != SQLITE_OK) return fail(rc, Reason(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000); // a second copy of the game waits for the other's write
    // A file found damaged is closed as it is, its log beside it, for the player to keep.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // A quick check of every page first: a damaged page found later would make saves fail one by one.
    std::string check;
    rc = sqlite3_exec(
        db, "PRAGMA quick_check(1)",
        [](void* out, int, char** cols, char**) {
            *static_cast<std::string*>(out) += cols[0] ? cols[0] : "";
            return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Reason(db, rc));
    // A sound database gives the single row "ok". The statement can succeed and still report
    // damage in its text, so SQLITE_CORRUPT is passed by hand to have the problem classed as
    // Damaged.
    if (check != "ok") return fail(SQLITE_CORRUPT, "database disk image is malformed (" + check + ")");

    // Setup, then a real write (an open counter in a side table) to prove the file is writable.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
        "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY NOT NULL, value);"
        "INSERT INTO meta (name, value) VALUES ('opens', 1) ON CONFLICT (name) DO UPDATE SET value = value + "
        "1;";
    rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Reason(db, rc));

    // Every value into memory.
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Reason(db, rc));
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key;
        if (!TakeRow(all, store->values_, &key))
            Log::Error("The save file " + file + " holds an unusable value under \"" + key +
                       "\"; it is left out");
    }
    const std::string readError = rc == SQLITE_DONE ? "" : Reason(db, rc);
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail(rc, readError);

    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&writer->set, "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&writer->remove, "DELETE FROM kv WHERE key = ?1"},
        {&writer->removeAll, "DELETE FROM kv"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Reason(db, rc));
    }
    // The file has passed the checks and loaded, so the final close may again fold the log into
    // it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    FileIdentity(file, writer->device, writer->inode);
    try {
        // From here on the thread owns the connection, so the setup that uses db must be finished.
        // The raw pointer stays good when writer is moved into the store below, as the Writer
        // object itself does not move.
        writer->thread = std::thread([w = writer.get()] { w->Run(); });
    } catch (const std::system_error& e) {
        return fail(SQLITE_CANTOPEN, std::string("cannot start the writer: ") + e.what());
    }
    store->writer_ = std::move(writer);
    return store;
}

SqliteStore::~SqliteStore() {
    if (!writer_) return;
    {
        std::lock_guard lock(writer_->mutex);
        writer_->stopping = true;
    }
    writer_->wake.notify_one();
    writer_->thread.join();
    // The thread has ended, so this also picks up errors from the last batch and from closing the
    // connection.
    ReportWriterErrors();
}

void SqliteStore::ReportWriterErrors() const {
    if (!writer_->hasErrors.load(std::memory_order_acquire)) return;
    std::vector<std::string> errors;
    {
        std::lock_guard lock(writer_->mutex);
        // Swapped out so that logging happens without the lock. The flag is cleared under it, so
        // an error added later raises it again.
        errors.swap(writer_->errors);
        writer_->hasErrors.store(false, std::memory_order_relaxed);
    }
    for (const std::string& e : errors)
        Log::Error(e);
}

bool SqliteStore::HasKey(const std::string& key) const {
    ReportWriterErrors();
    return values_.HasKey(key);
}

int SqliteStore::GetInt(const std::string& key, int def) const {
    ReportWriterErrors();
    return values_.GetInt(key, def);
}

float SqliteStore::GetFloat(const std::string& key, float def) const {
    ReportWriterErrors();
    return values_.GetFloat(key, def);
}

std::string SqliteStore::GetString(const std::string& key, const std::string& def) const {
    ReportWriterErrors();
    return values_.GetString(key, def);
}

std::vector<std::string> SqliteStore::Keys() const {
    ReportWriterErrors();
    return values_.Keys();
}

namespace {
// The queue keeps the order of the calls, and Commit applies it front to back. Notifying after the
// lock is released spares the writer from waking only to wait for it.
void Enqueue(SqliteStore::Writer& w, Change change) {
    {
        std::lock_guard lock(w.mutex);
        w.queue.push_back(std::move(change));
        ++w.made;
    }
    w.wake.notify_one();
}
} // namespace

// The setters and deletes share this pattern: memory first, so the next get sees the change, then
// the queue. A failed write does not undo the value in memory.
void SqliteStore::SetInt(const std::string& key, int v) {
    ReportWriterErrors();
    values_.SetInt(key, v);
    Enqueue(*writer_, {Change::Set, key, v});
}

void SqliteStore::SetFloat(const std::string& key, float v) {
    ReportWriterErrors();
    values_.SetFloat(key, v);
    Enqueue(*writer_, {Change::Set, key, v});
}

void SqliteStore::SetString(const std::string& key, const std::string& v) {
    ReportWriterErrors();
    values_.SetString(key, v);
    Enqueue(*writer_, {Change::Set, key, v});
}

void SqliteStore::DeleteKey(const std::string& key) {
    ReportWriterErrors();
    values_.DeleteKey(key);
    Enqueue(*writer_, {Change::Delete, key, 0});
}

void SqliteStore::DeleteAll() {
    ReportWriterErrors();
    values_.DeleteAll();
    Enqueue(*writer_, {Change::DeleteAll, "", 0});
}

void SqliteStore::Flush() {
    {
        std::unique_lock lock(writer_->mutex);
        // Fixed at the time of the call, so changes queued later do not prolong the wait: with
        // made at 7 and finished at 4, it returns once finished reaches 7.
        const std::uint64_t target = writer_->made;
        writer_->written.wait(lock, [&] { return writer_->finished >= target; });
    }
    ReportWriterErrors();
}

std::uint64_t SqliteStore::ChangesMade() const {
    std::lock_guard lock(writer_->mutex);
    return writer_->made;
}

// Includes changes whose write failed, as Run counts whole batches.
std::uint64_t SqliteStore::ChangesWritten() const {
    std::lock_guard lock(writer_->mutex);
    return writer_->finished;
}

} // namespace qm
