#pragma once
// A thin layer over SQLite's own file system layer that counts the syncs each thread asks of the disk, so
// that the game can show (and its tests check) that no sync happens on the thread that plays.
#include <cstdint>

namespace qm {

// The name to open a database with (sqlite3_open_v2's last argument); registered on first use.
const char* SyncCountingVfsName();
// Syncs of files opened through that layer made by the calling thread since it started.
std::uint64_t SyncsOnThisThread();
// Syncs made by every thread since the process started.
std::uint64_t SyncsOnAllThreads();

} // namespace qm
