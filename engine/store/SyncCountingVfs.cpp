/*
 * Wraps SQLite's default VFS in a second one that passes each call through and counts the syncs
 * asked for on the way. SQLite reaches it by name, which SyncCountingVfsName registers on first
 * use; Open then pairs each file with the real VFS's file object, and the file functions forward
 * to that object. Sync, and Delete when it must sync the directory, raise two counters: one for
 * the calling thread, one for the whole process. The two functions at the end read them, so a
 * caller can take the difference around a piece of work.
 */
#include "engine/store/SyncCountingVfs.h"

#include <atomic>
#include <sqlite3.h>

namespace qm {
namespace {

// Each thread has its own count starting at zero, so syncs made by another thread show only in
// gSyncs.
thread_local std::uint64_t tSyncs = 0;
std::atomic<std::uint64_t> gSyncs{0};

// Our file: SQLite's own file object lives right behind it.
struct CountingFile {
    // Must stay the first member: SQLite holds a sqlite3_file*, and Real() casts that pointer back
    // to CountingFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<CountingFile*>(f)->real;
}
const sqlite3_io_methods& M(sqlite3_file* f) {
    return *Real(f)->pMethods;
}

int Close(sqlite3_file* f) {
    return M(f).xClose(Real(f));
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return M(f).xRead(Real(f), buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    return M(f).xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return M(f).xTruncate(Real(f), size);
}
// Counts before forwarding, so a sync that fails is counted too. Relaxed order is enough because
// the total guards no other data.
int Sync(sqlite3_file* f, int flags) {
    ++tSyncs;
    gSyncs.fetch_add(1, std::memory_order_relaxed);
    return M(f).xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return M(f).xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return M(f).xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return M(f).xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return M(f).xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return M(f).xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return M(f).xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return M(f).xDeviceCharacteristics(Real(f));
}
// kMethods claims version 3 whatever the real file offers, so the version is checked here before
// touching members that a version 1 table lacks. Without shared memory the call fails with an I/O
// error.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return M(f).iVersion >= 2 ? M(f).xShmMap(Real(f), page, size, extend, out) : SQLITE_IOERR_SHMMAP;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return M(f).iVersion >= 2 ? M(f).xShmLock(Real(f), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void ShmBarrier(sqlite3_file* f) {
    if (M(f).iVersion >= 2) M(f).xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return M(f).iVersion >= 2 ? M(f).xShmUnmap(Real(f), deleteFlag) : SQLITE_OK;
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    if (M(f).iVersion >= 3) return M(f).xFetch(Real(f), at, n, out);
    *out = nullptr;
    // A null pointer with SQLITE_OK means "not mapped", and SQLite then reads the page through
    // xRead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return M(f).iVersion >= 3 ? M(f).xUnfetch(Real(f), at, p) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// SQLite allocates szOsFile bytes for the file, and the real object starts just past ours: with
// 8-byte pointers, at offset 16.
int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<CountingFile*>(file);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->base.pMethods = nullptr;
    sqlite3_vfs* real = RealVfs(vfs);
    const int rc = real->xOpen(real, name, ours->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so ours is set
    // exactly when the real one is.
    if (ours->real->pMethods) ours->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    // Deleting with syncDir asks for the directory to be synced as well, which counts as one sync.
    if (syncDir) {
        ++tSyncs;
        gSyncs.fetch_add(1, std::memory_order_relaxed);
    }
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int n, char* out) {
    RealVfs(vfs)->xDlError(RealVfs(vfs), n, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* lib, const char* sym))(void) {
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), lib, sym);
}
void DlClose(sqlite3_vfs* vfs, void* lib) {
    RealVfs(vfs)->xDlClose(RealVfs(vfs), lib);
}
int Randomness(sqlite3_vfs* vfs, int n, char* out) {
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), n, out);
}
int Sleep(sqlite3_vfs* vfs, int us) {
    return RealVfs(vfs)->xSleep(RealVfs(vfs), us);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int n, char* out) {
    return RealVfs(vfs)->xGetLastError ? RealVfs(vfs)->xGetLastError(RealVfs(vfs), n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    if (RealVfs(vfs)->iVersion >= 2 && RealVfs(vfs)->xCurrentTimeInt64)
        return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
    // Julian days become milliseconds, 86400000 to the day: 2440587.5 days gives 210866760000000.
    double days = 0;
    const int rc = CurrentTime(vfs, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

sqlite3_vfs* Register() {
    sqlite3_initialize();
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real) return nullptr;
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "quillmoor-counting";
    vfs.pAppData = real;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 leaves the default VFS in place, so only connections that ask for this one by name are
    // counted.
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) return nullptr;
    return &vfs;
}

} // namespace

const char* SyncCountingVfsName() {
    // A failed registration is not retried: later calls return null too, and sqlite3_open_v2 takes
    // a null name as the default VFS, which counts nothing.
    static sqlite3_vfs* vfs = Register(); // thread-safe once
    return vfs ? vfs->zName : nullptr;
}

std::uint64_t SyncsOnThisThread() {
    return tSyncs;
}

std::uint64_t SyncsOnAllThreads() {
    return gSyncs.load(std::memory_order_relaxed);
}

} // namespace qm
