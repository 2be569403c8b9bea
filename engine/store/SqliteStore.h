#pragma once
// The store on disk: one SQLite file in write-ahead-log mode with synchronous=FULL, so every set is its own
// committed, synced transaction and nothing is lost when the process dies. Failures at run time (disk full,
// the file removed, a damaged page) are logged as errors; the game carries on. Not thread-safe: the game
// uses it from its main thread. Close it (destroy it) before fork().
#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qm {

class SqliteStore final : public KeyValueStore {
  public:
    // Opens or creates the database file and checks it with a real write. On failure returns nullptr and,
    // when reason is given, says why (nothing is logged here).
    static std::unique_ptr<SqliteStore> Open(const std::string& file, std::string* reason = nullptr);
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

    const std::string& File() const { return file_; }

  private:
    explicit SqliteStore(std::string file) : file_(std::move(file)) {}
    bool Prepare(std::string* reason);
    // Steps the lookup of key; true when it stands on a row of the wanted type (reset it afterwards).
    bool Find(const std::string& key, int type) const;
    // Runs a bound write statement to completion, then resets it; logs and returns false on failure.
    bool Write(sqlite3_stmt* stmt, const std::string& what);
    // Upserts key with its type; the value is already bound to the statement.
    bool Set(const std::string& key, int type);
    void ReadFailed(const std::string& what) const;

    std::string file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
    // Identity of the file when opened, to notice it being removed or replaced under us.
    unsigned long long device_ = 0, inode_ = 0;
};

} // namespace qm
