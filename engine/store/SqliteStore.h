#pragma once
// The store on disk: one SQLite file in write-ahead-log mode with synchronous=FULL. Every value is read into
// memory when the store opens and every change is current there at once (a get after a set returns it); a
// writer thread commits the changes to the file in the order they were made, each batch of waiting changes
// in one synced transaction, so the game's thread never waits for the disk and a killed process keeps every
// change the writer finished. Flush() waits for the writer; destroying the store flushes. Failures of the
// writer (disk full, the file removed, a damaged page) are logged as errors by the game's thread at its next
// use of the store, and the game carries on. Call it from one thread only. Close it (destroy it) before
// fork().
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"

#include <cstdint>

struct sqlite3;

namespace qm {

class SqliteStore final : public KeyValueStore {
  public:
    // Why a file could not be opened: it cannot be written (or read) at all, or SQLite found it damaged.
    enum class Problem { None, Unwritable, Damaged };

    // Opens or creates the database file, checks it, reads every value and proves it writable with a real
    // write. On failure returns nullptr and, when asked, says why and what kind of problem it is (nothing is
    // logged here, except values of a readable file that cannot be used, which are left out).
    static std::unique_ptr<SqliteStore> Open(const std::string& file, std::string* reason = nullptr,
                                             Problem* problem = nullptr);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int def = 0) const override;
    float GetFloat(const std::string& key, float def = 0.f) const override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    void SetInt(const std::string& key, int v) override;
    void SetFloat(const std::string& key, float v) override;
    void SetString(const std::string& key, const std::string& v) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<std::string> Keys() const override;
    bool Persistent() const override { return true; }
    void Flush() override;

    // Changes made so far, and how many of them the writer has finished (committed, or failed and logged).
    std::uint64_t ChangesMade() const;
    std::uint64_t ChangesWritten() const;

    const std::string& File() const { return file_; }

    struct Writer;

  private:
    explicit SqliteStore(std::string file);
    // Logs what the writer failed to do since the last call.
    void ReportWriterErrors() const;

    std::string file_;
    MemoryStore values_;
    std::unique_ptr<Writer> writer_;
};

} // namespace qm
