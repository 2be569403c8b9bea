#include "game/state/GameDatamanager.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/GameSpeed.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/StoredRecords.h"

#include <algorithm>
#include <climits>

GameDataStructure GameDatamanager::_gameData;
std::string GameDatamanager::GameDataPrefsKey = "GameData2.0.3";
qm::Event GameDatamanager::DataUpdateEvent;

namespace {
// A new run holds the record of a new game until its manager loads the stored one.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the game data record", [] {
    GameDatamanager::_gameData = GameDataStructure{};
    GameDatamanager::DataUpdateEvent.Clear();
});
} // namespace

void GameDatamanager::InitGameData() {
    qm::KeyValueStore& store = qm::Store();
    if (store.HasKey(GameDataPrefsKey)) {
        GameDataStructure loaded;
        std::vector<std::string> repairs;
        if (ReadGameData(store.GetString(GameDataPrefsKey), loaded, &repairs, nullptr)) {
            _gameData = loaded;
            qm::Log::Info("LOADED GAME DATA: " + qm::ToJson(_gameData, qm::JsonStyle::Indented));
            for (const std::string& r : repairs)
                qm::Log::Error(r + " (" + GameDataPrefsKey + ")");
            if (!repairs.empty()) SaveGameData();
            return;
        }
        // An unreadable record is dropped and made anew; the other records are untouched.
        qm::Log::Error("ERROR loading game data");
        store.DeleteKey(GameDataPrefsKey);
        InitGameData();
        return;
    }
    _gameData = GameDataStructure{};
    qm::Log::Info("CREATED NEW GAME DATA: " + qm::ToJson(_gameData, qm::JsonStyle::Indented));
    SaveGameData();
}

namespace {
// Counts stop at the ends of their range instead of wrapping round.
int Add(int value, int amount) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + amount, INT_MIN, INT_MAX));
}
} // namespace

void GameDatamanager::AddCoins(int amount) {
    _gameData.Coins = Add(_gameData.Coins, amount);
    SaveGameData();
}

void GameDatamanager::SpendCoins(int amount) {
    _gameData.Coins = Add(_gameData.Coins, -std::max(amount, INT_MIN + 1));
    if (_gameData.Coins < 0) _gameData.Coins = 0;
    SaveGameData();
}

void GameDatamanager::LogDeath() {
    _gameData.Deaths = Add(_gameData.Deaths, 1);
    SaveGameData();
}

void GameDatamanager::TutorialFinished() {
    _gameData.FinishedTutorial = true;
    SaveGameData();
}

void GameDatamanager::SaveGameData() {
    qm::Store().SetString(GameDataPrefsKey, qm::ToJson(_gameData));
    DataUpdateEvent.Invoke();
}

void GameDatamanager::ClearSaveData() {
    qm::Store().DeleteAll();
    // The choice to send play statistics went with the store: nothing is sent until it is made again.
    AnalyticsManager::ApplyStoredChoice();
}

void GameDatamanager::ResetProgress() {
    SpeedrunManager::SpeedRunActive = false;
    ClearSaveData();
    // The assists went with the store: the game starts over at full speed.
    GameSpeed::SetFactor(qm::World::Current(), 1);
    qm::World::Current().DestroyEverythingAndLoadFirstScene();
}
