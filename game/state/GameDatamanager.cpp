#include "game/state/GameDatamanager.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/SpeedrunManager.h"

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
        std::string error;
        if (qm::FromJson(store.GetString(GameDataPrefsKey), loaded, &error)) {
            _gameData = loaded;
            qm::Log::Info("LOADED GAME DATA: " + qm::ToJson(_gameData, qm::JsonStyle::Indented));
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

void GameDatamanager::AddCoins(int amount) {
    _gameData.Coins += amount;
    SaveGameData();
}

void GameDatamanager::SpendCoins(int amount) {
    _gameData.Coins -= amount;
    if (_gameData.Coins < 0) _gameData.Coins = 0;
    SaveGameData();
}

void GameDatamanager::LogDeath() {
    _gameData.Deaths += 1;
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
}

void GameDatamanager::ResetProgress() {
    SpeedrunManager::SpeedRunActive = false;
    ClearSaveData();
    qm::World::Current().DestroyEverythingAndLoadFirstScene();
}
