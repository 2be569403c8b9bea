#include "engine/store/Store.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreRecovery.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace qm {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<KeyValueStore>& Current() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
// A new run has no store until it sets one (Store() then gives a fresh in-memory store); the old
// one is closed, its writes committed.
[[maybe_unused]] const bool kResetsWithRun = RegisterRunStateReset("the store", [] { Current().reset(); });

// Creates the folder and its parents; an empty string when it is there, else the reason it is not.
std::string MakeFolder(const std::string& folder) {
    if (folder.empty()) return "no folder given";
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return "";
    // True only when a folder was created, so an existing one keeps its permissions.
    if (fs::create_directories(folder, ec))
        fs::permissions(folder, fs::perms::owner_all, ec); // saves are the player's own
    else if (ec)
        return ec.message();
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    return "";
}
} // namespace

KeyValueStore& Store() {
    if (!Current()) Current() = std::make_unique<MemoryStore>();
    return *Current();
}

void SetStore(std::unique_ptr<KeyValueStore> store) {
    // Destroys the old store, so references obtained earlier from Store() dangle afterwards.
    Current() = std::move(store);
}

namespace {
// A damaged file: moved aside, what it still yields read into a new file, which the game then saves to.
// Null (with the reason) when that cannot be done.
std::unique_ptr<KeyValueStore> ReplaceDamaged(const std::string& file, const std::string damage,
                                              std::string& reason) {
    std::string error;
    const std::string aside = MoveAside(file, std::time(nullptr), &error);
    if (aside.empty()) {
        reason = damage + ", and it cannot be moved aside: " + error;
        return nullptr;
    }
    MemoryStore recovered;
    const int count = RecoverValues(aside, recovered);
    auto store = SqliteStore::Open(file, &error);
    if (!store) {
        reason = damage + "; it was moved to " + aside + ", but a new file cannot be made: " + error;
        return nullptr;
    }
    recovered.CopyTo(*store);
    store->Flush();
    Log::Error("The save file " + file + " was damaged (" + damage + "); it was moved to " + aside +
               ", and " + std::to_string(count) + (count == 1 ? " value was" : " values were") +
               " recovered from it");
    Log::Info("Saving to " + file);
    return store;
}
} // namespace

std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder, std::string* playerNotice) {
    std::string reason = MakeFolder(folder);
    if (reason.empty()) {
        const std::string file = (fs::path(folder) / "quillmoor.db").string();
        SqliteStore::Problem problem = SqliteStore::Problem::None;
        if (auto store = SqliteStore::Open(file, &reason, &problem)) {
            Log::Info("Saving to " + file);
            return store;
        }
        if (problem == SqliteStore::Problem::Damaged) {
            if (auto store = ReplaceDamaged(file, reason, reason)) {
                if (playerNotice) *playerNotice = kDamagedNotice;
                return store;
            }
        }
        reason = "quillmoor.db: " + reason;
    }
    Log::Error("Saving is off: cannot write the data folder " + folder + " (" + reason +
               "); progress will not be kept");
    if (playerNotice) *playerNotice = kSavingOffNotice;
    return std::make_unique<MemoryStore>();
}

std::string DefaultDataFolder() {
    std::string base;
    // "/data" leads to "/data/quillmoor/", while "data" falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    // base is never empty here: it starts with a slash or ends in "/.local/share".
    if (base.back() != '/') base += '/';
    return base + "quillmoor/";
}

} // namespace qm
