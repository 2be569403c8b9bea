#pragma once
// Opening the game's save store.
#include "engine/store/KeyValueStore.h"

namespace qm {

// What the player is told, once, when saving is off, or when the save file was damaged.
inline constexpr const char* kSavingOffNotice = "Saving is off: progress will not be kept.";
inline constexpr const char* kDamagedNotice = "Your save file was damaged: what could be read was recovered.";

// Opens "<folder>/quillmoor.db", creating the folder (and its parents) if needed.
// - When SQLite finds the file damaged, it is moved aside as "quillmoor.db.damaged-<date and time>", what
//   can still be read of it goes into a new file, one error line says so, and saving goes on in the new
//   file; *playerNotice gets kDamagedNotice.
// - When the folder cannot be created or the database cannot be opened and written, logs one error line
//   naming the folder and the reason ("Saving is off: cannot write the data folder ... (...); progress will
//   not be kept") and returns an in-memory store, so the game runs on without saving; *playerNotice gets
//   kSavingOffNotice.
// Otherwise *playerNotice is left as it is.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder, std::string* playerNotice = nullptr);

// The default data folder, with a trailing slash: "$XDG_DATA_HOME/quillmoor/", or
// "$HOME/.local/share/quillmoor/" when XDG_DATA_HOME is unset — what SDL_GetPrefPath("", "quillmoor") gives
// on Linux, computed here without SDL. Unlike SDL, an empty or relative XDG_DATA_HOME is ignored (as the XDG
// rules say), a missing HOME falls back to the account's home directory, and nothing is created.
std::string DefaultDataFolder();

} // namespace qm
