#include "engine/store/Store.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

#include <cstdlib>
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
    Current() = std::move(store);
}

std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder) {
    std::string reason = MakeFolder(folder);
    if (reason.empty()) {
        const std::string file = (fs::path(folder) / "quillmoor.db").string();
        if (auto store = SqliteStore::Open(file, &reason)) {
            Log::Info("Saving to " + file);
            return store;
        }
        reason = "quillmoor.db: " + reason;
    }
    Log::Error("Saving is off: cannot write the data folder " + folder + " (" + reason +
               "); progress will not be kept");
    return std::make_unique<MemoryStore>();
}

std::string DefaultDataFolder() {
    std::string base;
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
    if (base.back() != '/') base += '/';
    return base + "quillmoor/";
}

} // namespace qm
