/*
 * Holds the level record in memory, loaded from JSON in the store when the manager awakes, and
 * answers from it what is open, found or current. Lookups hand out pointers into the live record,
 * so a change made through one counts at once but reaches the store only with SaveLevelData. The
 * current level is worked out from the active scene's name at each call. The shop's way back is
 * kept apart from the record, as a plain integer under its own key.
 */
#include "game/state/LevelManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/SFXController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/StoredRecords.h"
#include "game/ui/MainUIController.h"

qm::Ref<LevelManager> LevelManager::Instance;

namespace {
std::string Lower(std::string s) {
    // The character goes in as unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

void LevelManager::Awake() {
    Instance = this;
    // The object outlives scene changes, and the record in memory with it.
    world().DontDestroyOnLoad(gameObject());
    LoadLevelData();
}

void LevelManager::VisitFields(qm::FieldVisitor& v) {
    v.Field("LevelDataPPKey", LevelDataPPKey);
}

void LevelManager::LoadLevelData() {
    qm::KeyValueStore& store = qm::Store();
    bool loaded = false;
    if (store.HasKey(LevelDataPPKey)) {
        // Parsed into a local, so a record that fails to read never half fills the live one.
        PixelLevelData stored;
        std::string error;
        std::vector<std::string> repairs;
        if (ReadLevelData(store.GetString(LevelDataPPKey), stored, &repairs, &error)) {
            _currentLevelData = std::move(stored);
            qm::Log::Info("LOADED Level DATA: " + qm::ToJson(_currentLevelData, qm::JsonStyle::Indented));
            // The record is stored again below, repaired.
            for (const std::string& r : repairs)
                qm::Log::Error(r + " (" + LevelDataPPKey + ")");
            loaded = true;
        } else {
            // Without a readable record no door would open: start from a new game's record.
            qm::Log::Error("Error getting old level data: " + error);
            store.DeleteKey(LevelDataPPKey);
        }
    }
    if (!loaded) {
        _currentLevelData = DefaultLevelData;
        SaveLevelData();
        qm::Log::Info("Created new Level DATA: " + qm::ToJson(_currentLevelData, qm::JsonStyle::Indented));
    }
    // Runs for loaded and new records alike; the save inside UnlockLevel is what writes the
    // repairs back.
    UnlockMuseum();
}

void LevelManager::SaveLevelData() {
    qm::Store().SetString(LevelDataPPKey, qm::ToJson(_currentLevelData));
}

void LevelManager::UnlockMuseum() {
    UnlockLevel(Levels::Museum);
}

void LevelManager::UnlockAllLevels() {
    for (PixelLevel& entry : _currentLevelData.Levels)
        entry.Unlocked = true;
    SaveLevelData();
}

void LevelManager::UnlockLevel(Levels level) {
    if (level == Levels::None) return;
    PixelLevel* entry = GetLevel(level);
    // GetLevel has already logged the missing entry; nothing is changed or saved.
    if (!entry) return;
    entry->Unlocked = true;
    SaveLevelData();
}

bool LevelManager::IsLevelUnlocked(Levels level) {
    const PixelLevel* entry = GetLevel(level);
    return entry && entry->Unlocked;
}

// Returns the first match and logs nothing, for callers to whom a missing entry is no error. The
// pointer holds only until entries are added to or removed from the vector.
PixelLevel* LevelManager::Find(Levels level) {
    for (PixelLevel& entry : _currentLevelData.Levels)
        if (entry.LevelName == level) return &entry;
    return nullptr;
}

PixelLevel* LevelManager::GetLevel(Levels level) {
    PixelLevel* entry = Find(level);
    if (!entry) qm::Log::Error("Level Not Implemented!!! :( " + NameOfLevel(level));
    return entry;
}

PixelLevel* LevelManager::GetLevelDataById(Levels level) {
    PixelLevel* entry = Find(level);
    if (!entry) qm::Log::Error("Level data not found for level: " + NameOfLevel(level));
    return entry;
}

bool LevelManager::IsSecretFoundForLevel(Levels level) {
    const PixelLevel* entry = GetLevelDataById(level);
    return entry && entry->SecretFound;
}

// Finishing is not stored but read off the next level's lock, so it relies on the order of the
// enum. W01L03 (5) looks at W01L04 (6). W01L10 (12) steps to the hub LevelSelectW02 (13), skips it
// and looks at W02L01 (14). W04L10 (45) meets Shop and then Museum, so it returns false.
// UnlockAllLevels therefore makes the other action levels read as finished too.
bool LevelManager::IsLevelFinished(Levels level) {
    auto action = [](Levels l) {
        const std::string name = NameOfLevel(l);
        // Fits six-letter names such as W02L07; hubs like LevelSelectW02 are too long.
        return name.size() == 6 && name[0] == 'W' && name[3] == 'L';
    };
    if (!IsLevelValue(level) || !action(level)) return false;
    Levels next = static_cast<Levels>(static_cast<int>(level) + 1);
    // A world's tenth level opens the first of the next world, past its room.
    if (IsLevelValue(next) && !action(next)) next = static_cast<Levels>(static_cast<int>(next) + 1);
    if (!IsLevelValue(next) || !action(next)) return false;
    const PixelLevel* entry = Find(next);
    return entry && entry->Unlocked;
}

int LevelManager::GetTotalNumSecrets() const {
    return static_cast<int>(std::count_if(_currentLevelData.Levels.begin(), _currentLevelData.Levels.end(),
                                          [](const PixelLevel& e) { return e.HasSecret; }));
}

int LevelManager::GetNumSecretsFound() const {
    // Testing HasSecret as well keeps this count from exceeding GetTotalNumSecrets.
    return static_cast<int>(std::count_if(_currentLevelData.Levels.begin(), _currentLevelData.Levels.end(),
                                          [](const PixelLevel& e) { return e.HasSecret && e.SecretFound; }));
}

void LevelManager::SecretFound() {
    PixelLevel* entry = GetCurrentLevel();
    if (!entry || entry->SecretFound) return;
    entry->SecretFound = true;
    SaveLevelData();
    // The secret is marked and stored before the HUD hears of it; without a HUD the sound still
    // plays.
    if (MainUIController* ui = MainUIController::Instance.get()) ui->SecretFound();
    SFXController::PlaySoundFX(SFXType::SecretFound, 1);
}

// Null has two causes, each with its own error line: the scene's name is no level, or the record
// has no entry for that level.
PixelLevel* LevelManager::GetCurrentLevel() {
    const std::string& scene = world().activeSceneName();
    std::optional<Levels> level = LevelFromName(scene);
    if (!level) {
        qm::Log::Error("No level is named after the scene \"" + scene + "\"");
        return nullptr;
    }
    return GetLevel(*level);
}

bool LevelManager::InWorldLevel() {
    const PixelLevel* entry = GetCurrentLevel();
    return entry && entry->WorldLevel();
}

void LevelManager::SetLastPosition(qm::Vec2 pos) {
    PixelLevel* entry = GetCurrentLevel();
    if (!entry || !entry->WorldLevel()) return;
    entry->X = pos.x;
    entry->Y = pos.y;
    entry->HasLocationStored = true;
    // LevelToLoad reads this later to choose the hub in which a continued game starts.
    _currentLevelData.LastWorldLevelLeft = entry->LevelName;
    SaveLevelData();
}

// An unfinished tutorial outranks any remembered hub. After it, LevelSelectW02 is lowered to
// "levelselectw02", contains "w02" and leads back to that hub, while names without a world number,
// such as Museum or None, lead to Town.
std::string LevelManager::LevelToLoad() const {
    if (!GameDatamanager::HasFinishedTutorial()) return "Intro";
    const std::string last = Lower(NameOfLevel(_currentLevelData.LastWorldLevelLeft));
    if (last.find("w01") != std::string::npos) return "LevelSelectW01";
    if (last.find("w02") != std::string::npos) return "LevelSelectW02";
    if (last.find("w03") != std::string::npos) return "LevelSelectW03";
    if (last.find("w04") != std::string::npos) return "LevelSelectW04";
    return "Town";
}

qm::Vec3 LevelManager::GetSpawnPoint() {
    const PixelLevel* entry = GetCurrentLevel();
    // With no entry for the scene the spawn point is the default vector.
    if (!entry) return {};
    return {entry->X, entry->Y, 0};
}

void LevelManager::StoreLevelBeforeShop(int buildIndex) {
    qm::Store().SetInt(LevelBeforeShopKey, buildIndex);
}

int LevelManager::LevelBeforeShop() {
    const qm::KeyValueStore& store = qm::Store();
    // A value of another kind reads as the default, whichever default is asked for.
    if (store.HasKey(LevelBeforeShopKey) &&
        store.GetInt(LevelBeforeShopKey, 1) != store.GetInt(LevelBeforeShopKey, 2)) {
        qm::Log::Error("Stored " + std::string(LevelBeforeShopKey) +
                       " is no whole number; the shop leads to 0");
        return 0;
    }
    const int index = store.GetInt(LevelBeforeShopKey, 0);
    const qm::World* w = qm::World::CurrentOrNull();
    const int scenes = w ? static_cast<int>(w->sceneList().size()) : 0;
    // Without a world there is no scene list to check against, so any index from 0 up is accepted.
    // With ten scenes, 9 passes and 10 falls back to 0.
    if (index >= 0 && (!w || index < scenes)) return index;
    qm::Log::Error("Stored " + std::string(LevelBeforeShopKey) + " " + std::to_string(index) +
                   " is no scene of the game (0 to " + std::to_string(scenes - 1) + "); the shop leads to 0");
    return 0;
}
