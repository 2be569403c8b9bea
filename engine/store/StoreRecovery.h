#pragma once
// What the game does with a save file that SQLite finds damaged: it moves the file aside, dated, and reads
// back whatever rows can still be read.
#include "engine/store/KeyValueStore.h"

#include <ctime>

struct sqlite3_stmt;

namespace qm {

// Renames file (and its write-ahead log, if any) to "<file>.damaged-YYYY-MM-DDTHH-MM-SS" at the local time
// `when`, adding "-2", "-3"... when that name is taken, so an earlier copy is never overwritten; its
// shared-memory index, which is rebuilt from the log, is removed. Returns the new name, or "" with the
// reason in *error.
std::string MoveAside(const std::string& file, std::time_t when, std::string* error = nullptr);

// Reads every row of the key-value table that the damaged file at `damaged` still yields into `into`, and
// returns how many. It works on a copy beside the file (removed afterwards), so the damaged file stays as it
// is; when the file's first page is unreadable, the copy gets a new first page describing the game's tables.
int RecoverValues(const std::string& damaged, KeyValueStore& into);

// The type column of the key-value table: a value reads back only as the type it was set with.
enum StoredType { kStoredInt = 1, kStoredFloat = 2, kStoredString = 3 };

// One row (key, type, value) of the key-value table into `into`; false when the row holds no usable value
// (an unknown type, a value of another type, an integer beyond 32 bits). The key is returned either way.
bool TakeRow(sqlite3_stmt* row, KeyValueStore& into, std::string* key);

} // namespace qm
