#pragma once
// Owner of the level record: which levels are open, where the wizard left each
// hub, the secrets, and the hub last left. It answers which level is current,
// where a continued game starts and where the wizard appears on re-entering a
// hub. One lives on the managers object for the whole run.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/state/Levels.h"
#include "game/state/PixelLevel.h"
#include "game/state/PixelLevelData.h"

class LevelManager : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelManager)

    // The live manager, set when it is created.
    static qm::Ref<LevelManager> Instance;
    // The plain store key holding the build index of the scene the shop was
    // opened from (the shop returns there, default 0).
    static constexpr const char* LevelBeforeShopKey = "levelBeforeShop";

    std::string LevelDataPPKey = "LevelData2.0.3";
    PixelLevelData DefaultLevelData = PixelLevelData::ForNewGame();
    // Where the upgrade shop's exit door leads; set by a merchant door, put back
    // to Town by every other door. Held in memory only.
    Levels MerchentLevel = Levels::Town;

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override;

    // The entries of the live record, in stored order.
    std::vector<PixelLevel>& GetAllLevels() { return _currentLevelData.Levels; }
    const PixelLevelData& CurrentLevelData() const { return _currentLevelData; }

    // Loads the stored record, or makes and stores a new game's one; then the
    // museum is opened. An unreadable record is logged, dropped and made anew.
    void LoadLevelData();
    void SaveLevelData();
    void UnlockMuseum();
    void UnlockAllLevels();
    // Opens a level and stores the record (None does nothing).
    void UnlockLevel(Levels level);
    bool IsLevelUnlocked(Levels level);

    // The entry of a level; null (and an error line) when the record lacks it.
    PixelLevel* GetLevel(Levels level);
    PixelLevel* GetLevelDataById(Levels level);
    bool IsSecretFoundForLevel(Levels level);
    // Whether an action level was finished: the level its exit door opens (the next of
    // its world, or the first of the next world after a tenth) is open. The last level
    // of all opens no level and reads as unfinished.
    bool IsLevelFinished(Levels level);
    int GetTotalNumSecrets() const;
    int GetNumSecretsFound() const;
    // Marks the current level's secret found: the HUD shows the count and the
    // sound plays, the first time only.
    void SecretFound();

    // The entry of the level named like the active scene; null (and an error
    // line) in a scene that is no level.
    PixelLevel* GetCurrentLevel();
    bool InWorldLevel();
    // Remembers the door position the wizard leaves a hub by (action levels keep none).
    void SetLastPosition(qm::Vec2 pos);
    // The scene in which a continued game starts.
    std::string LevelToLoad() const;
    // The remembered door position of the current level (x, y, 0).
    qm::Vec3 GetSpawnPoint();

    // The shop's way back: the pause menu stores the active scene's build
    // index before it opens the shop; the shop loads LevelBeforeShop() on leaving.
    static void StoreLevelBeforeShop(int buildIndex);
    static int LevelBeforeShop();

  private:
    PixelLevel* Find(Levels level);
    PixelLevelData _currentLevelData;
};
