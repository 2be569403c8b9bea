#include "engine/store/StoreRecovery.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sqlite3.h>
#include <utility>

namespace qm {
namespace fs = std::filesystem;

namespace {

constexpr int kPageSize = 4096; // SQLite's default, which the game's files use
// A damaged table can hold loops; no save file of the game holds anywhere near this many values.
constexpr int kMaxRows = 200000;

// The tables as the game creates them, in the same order, so a new first page points at the same pages.
constexpr const char* kSchema =
    "PRAGMA page_size=4096;"
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
    "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY NOT NULL, value);";

std::string Stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
    return text;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

bool ReadFirstPage(const std::string& file, std::string& page) {
    std::ifstream in(file, std::ios::binary);
    page.assign(kPageSize, '\0');
    in.read(page.data(), kPageSize);
    return in.gcount() == kPageSize;
}

// The first page of an empty file with the game's tables.
bool TemplateFirstPage(const std::string& scratch, std::string& page) {
    const std::string file = scratch + "-template";
    std::error_code ec;
    fs::remove(file, ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    ok = ok && ReadFirstPage(file, page);
    fs::remove(file, ec);
    return ok;
}

// Gives the copy the game's own first page: the file header and the list of tables, whose pages follow it.
bool ReplaceFirstPage(const std::string& scratch, bool hasLog) {
    std::string page;
    if (!TemplateFirstPage(scratch, page)) return false;
    // Write-ahead-log mode when a log came with the file, so the log's pages are read too.
    page[18] = page[19] = static_cast<char>(hasLog ? 2 : 1);
    // A database size the header does not vouch for: SQLite takes the size of the file instead.
    page[95] = static_cast<char>(page[95] ^ 0x5a);
    std::fstream out(scratch, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(0);
    out.write(page.data(), kPageSize);
    return static_cast<bool>(out);
}

// Reads the table row by row in its own order; where a damaged page stops the scan, it starts again a
// little further on (then further, doubling), so the rows on the pages after the damage are read too.
// False when damage was met (or the scan could not begin).
bool ScanTable(sqlite3* db, KeyValueStore& into, std::set<std::string>& seen) {
    sqlite3_int64 last = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM kv", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        last = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value, rowid FROM kv WHERE rowid > ?1 ORDER BY rowid", -1,
                           &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    bool clean = true;
    sqlite3_int64 after = 0, jump = 1;
    for (int n = 0; n < kMaxRows;) {
        sqlite3_bind_int64(stmt, 1, after);
        int rc;
        bool moved = false;
        while (n < kMaxRows && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key;
            if (TakeRow(stmt, into, &key)) seen.insert(key);
            after = sqlite3_column_int64(stmt, 3);
            moved = true;
            ++n;
        }
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE || n >= kMaxRows) break;
        clean = false;
        jump = moved ? 1 : jump * 2;
        after += jump;
        if (after > last) break;
    }
    sqlite3_finalize(stmt);
    return clean;
}

// Walks the keys through the table's key index, which lives on other pages, and looks up each key not read
// yet: rows on table pages the scan could not reach are found this way.
void ScanThroughIndex(sqlite3* db, KeyValueStore& into, std::set<std::string>& seen) {
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key", -1, &keys,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv WHERE key = ?1", -1, &one, nullptr) ==
            SQLITE_OK) {
        for (int n = 0; n < kMaxRows && sqlite3_step(keys) == SQLITE_ROW; ++n) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
            const std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(keys, 0)));
            if (seen.contains(key)) continue;
            sqlite3_bind_text(one, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            std::string found;
            if (sqlite3_step(one) == SQLITE_ROW && TakeRow(one, into, &found)) seen.insert(found);
            sqlite3_reset(one);
            sqlite3_clear_bindings(one);
        }
    }
    sqlite3_finalize(keys);
    sqlite3_finalize(one);
}

bool HasSqliteHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == sizeof magic && std::memcmp(magic, "SQLite format 3", 16) == 0;
}

int ReadCopy(const std::string& scratch, KeyValueStore& into) {
    std::set<std::string> seen;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        if (!ScanTable(db, into, seen)) ScanThroughIndex(db, into, seen);
    }
    sqlite3_close(db);
    return static_cast<int>(seen.size());
}

} // namespace

bool TakeRow(sqlite3_stmt* row, KeyValueStore& into, std::string* key) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    *key = std::string(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int type = sqlite3_column_int(row, 1);
    const int stored = sqlite3_column_type(row, 2);
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return false;
    if (type == kStoredInt && stored == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (!std::in_range<int>(v)) return false;
        into.SetInt(*key, static_cast<int>(v));
        return true;
    }
    if (type == kStoredFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
        into.SetFloat(*key, static_cast<float>(sqlite3_column_double(row, 2)));
        return true;
    }
    if (type == kStoredString && stored == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        into.SetString(*key,
                       std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
        return true;
    }
    return false;
}

std::string MoveAside(const std::string& file, std::time_t when, std::string* error) {
    const std::string base = file + ".damaged-" + Stamp(when);
    std::string aside = base;
    for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        if (error) *error = ec.message();
        return "";
    }
    // A log left beside the new file would be played into it; an empty one holds nothing to keep.
    if (Exists(file + "-wal") && fs::file_size(file + "-wal", ec) == 0) fs::remove(file + "-wal", ec);
    if (Exists(file + "-wal")) {
        fs::rename(file + "-wal", aside + "-wal", ec);
        if (ec) fs::remove(file + "-wal", ec);
    }
    fs::remove(file + "-shm", ec);
    return aside;
}

int RecoverValues(const std::string& damaged, KeyValueStore& into) {
    const std::string scratch = damaged + ".reading";
    std::error_code ec;
    const bool hasLog = Exists(damaged + "-wal") && fs::file_size(damaged + "-wal", ec) > 0;
    auto cleanUp = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(scratch + suffix, ec);
    };
    auto attempt = [&](bool newFirstPage) {
        cleanUp();
        fs::copy_file(damaged, scratch, ec);
        if (!ec && hasLog) fs::copy_file(damaged + "-wal", scratch + "-wal", ec);
        if (ec || (newFirstPage && !ReplaceFirstPage(scratch, hasLog))) return 0;
        return ReadCopy(scratch, into);
    };
    const bool header = HasSqliteHeader(damaged);
    int found = attempt(!header);
    // The first page may be damaged past its header: read again with a new one.
    if (found == 0 && header) found = attempt(true);
    cleanUp();
    return found;
}

} // namespace qm
