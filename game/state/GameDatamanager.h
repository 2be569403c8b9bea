#pragma once
// Owner of the global game record. All of its state and operations are static,
// so any part of the game reads and changes coins and deaths without an
// instance; the behaviour on the managers object loads the record when created.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/state/GameDataStructure.h"

class GameDatamanager : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(GameDatamanager)

    static constexpr const char* DATA_VERSION = "2.0.3";
    static GameDataStructure _gameData;
    static std::string GameDataPrefsKey;
    // Fired after every save of the record (the store already holds the new value).
    static qm::Event DataUpdateEvent;

    void Awake() override { InitGameData(); }

    static void InitGameData();
    static int GetCoins() { return _gameData.Coins; }
    static void AddCoins(int amount);
    static bool CanAfford(int amount) { return GetCoins() >= amount; }
    static void SpendCoins(int amount);
    static int GetDeaths() { return _gameData.Deaths; }
    static void LogDeath();
    static bool HasFinishedTutorial() { return _gameData.FinishedTutorial; }
    static void TutorialFinished();
    static void SaveGameData();
    // Deletes every key of the store, nothing else.
    static void ClearSaveData();
    // The full reset: speed run off, store emptied, every object destroyed, first scene loaded.
    static void ResetProgress();
};
