#pragma once
// Owner of the wizard record (upgrades bought, costume worn, costumes
// unlocked) and of the wardrobe. It answers the wizard's maximum health and
// shot damage, from upgrades and costume or, during a speed run, from the
// run's difficulty; it names the worn costume's sprite sheet and holds the
// wizard template. One lives on the managers object for the whole run.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/state/WizardCostume.h"
#include "game/state/WizardSaveData.h"

class WizardManager : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardManager)

    static constexpr int MaxHealth = 10;
    static constexpr int MaxDamage = 10;
    // Health and damage during a speed run, by SpeedRunType (Normal, Hard, Hardcore):
    // health is 5 - 2 x type.
    static constexpr std::array<int, 3> SpeedRunHealth = {5, 3, 1};
    static constexpr std::array<int, 3> SpeedRunDamage = {4, 2, 1};

    // The live manager, set when it is created.
    static qm::Ref<WizardManager> Instance;
    // Fired after a health or damage upgrade (the record is stored already).
    static qm::Event OnHealthIncrease;
    static qm::Event OnDamageIncrease;

    std::string WizPpString = "WizardData2.0.3";
    // The wizard; each scene's spawner makes its copy.
    qm::Prefab WizardPrefab{"Wizard"};
    // The wardrobe, index 0 first (see DefaultCostumes for the reasoning).
    std::vector<WizardCostume> wizardCostumes = DefaultCostumes();

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override;

    // Loads the stored record, or makes and stores a new game's one (1, 1, 0).
    // An unreadable record is logged, dropped and made anew.
    void LoadWizardData();
    void SaveWizardData();
    const WizardSaveData& SaveData() const { return _saveData; }

    // The wizard's maximum health and the damage of one of its shots.
    int GetHealth() const;
    int GetDamage() const;
    // The upgrade levels alone, without the costume's bonus.
    bool HasMaxHealth() const { return _saveData.Health >= MaxHealth; }
    bool HasMaxDamage() const { return _saveData.Damage >= MaxDamage; }
    // One upgrade step each; nothing at 10. A health upgrade refills the live wizard.
    void IncreaseHealth();
    void IncreaseDamage();

    WizardCostume GetCurrentCostumeStats() const;
    // The costume at `index`; an error line and an empty costume when there is none.
    WizardCostume GetCostume(int index) const;
    int GetCostumeIndex() const { return _saveData.Costume; }
    // "wizard1" for costume 0, "wizard6" for costume 5: the sheet under
    // "WizardSprites/" and "BulletSprites/".
    std::string GetCostumeSpriteName() const;
    bool CostumeUnlocked(int index) const;
    // Wears a costume and unlocks it. Paying is the caller's business.
    void SetCostume(int index);

    static std::vector<WizardCostume> DefaultCostumes();

  private:
    const WizardCostume* CostumeAt(int index) const;
    // The speed-run difficulty's index when a run is on with a known type, else -1.
    static int SpeedRunIndex();
    WizardSaveData _saveData;
};
