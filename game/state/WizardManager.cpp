#include "game/state/WizardManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/player/WizardLife.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/StoredRecords.h"

qm::Ref<WizardManager> WizardManager::Instance;
qm::Event WizardManager::OnHealthIncrease;
qm::Event WizardManager::OnDamageIncrease;

namespace {
// A new run has nobody listening for upgrades.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the wizard's upgrade events", [] {
    WizardManager::OnHealthIncrease.Clear();
    WizardManager::OnDamageIncrease.Clear();
});
} // namespace

// The wardrobe. A new game's wizard has upgrade levels 1 and 1; each upgrade
// costs 150 coins in the shop and lasts, while a costume's bonus only counts up
// to the cap of 10, so it fades as the upgrades grow. Costumes are therefore the
// quick early boost and upgrades the lasting path: no costume pays more than an
// upgrade's 150 coins per point it adds over the free robe, the cheap ones far
// less. Two of them trade health for power, so the dearer choice is not always
// the stronger one.
//
//  #  costume     cost  +health  +damage  new game  what it is for
//  0  apprentice     0     2        0       3 / 1   the free robe
//  1  hedge         60     3        0       4 / 1   one more hit, for 60 coins a point
//  2  ember        100     1        1       2 / 2   doubles early damage, one hit less
//  3  bramble      180     4        0       5 / 1   sturdy, 90 a point
//  4  storm        250     2        2       3 / 3   power at no cost in health, 125 a point
//  5  ashen        320     1        3       2 / 4   glass cannon: most power below 600, least health
//  6  warden       450     5        1       6 / 2   the tank, 112 a point
//  7  starfall     600     3        3       4 / 4   all-round, 150 a point
//  8  archmage     900     4        4       5 / 5   the best, 150 a point
//
// Costume i wears the sheets "WizardSprites/wizard<i+1>" and "BulletSprites/wizard<i+1>";
// its shop picture is the first frame of the former.
std::vector<WizardCostume> WizardManager::DefaultCostumes() {
    struct Row {
        int cost, health, damage;
    };
    static constexpr Row rows[] = {
        {0, 2, 0},   {60, 3, 0},  {100, 1, 1}, {180, 4, 0}, {250, 2, 2},
        {320, 1, 3}, {450, 5, 1}, {600, 3, 3}, {900, 4, 4},
    };
    std::vector<WizardCostume> costumes;
    for (const Row& r : rows) {
        const int number = static_cast<int>(costumes.size()) + 1;
        costumes.push_back({r.cost, r.health, r.damage, "WizardSprites/wizard" + std::to_string(number)});
    }
    return costumes;
}

void WizardManager::Awake() {
    Instance = this;
    world().DontDestroyOnLoad(gameObject());
    LoadWizardData();
}

void WizardManager::VisitFields(qm::FieldVisitor& v) {
    v.Field("WizPpString", WizPpString);
    v.Field("WizardPrefab", WizardPrefab);
}

void WizardManager::LoadWizardData() {
    qm::KeyValueStore& store = qm::Store();
    if (store.HasKey(WizPpString)) {
        WizardSaveData stored;
        std::vector<std::string> repairs;
        if (ReadWizardData(store.GetString(WizPpString), static_cast<int>(wizardCostumes.size()), stored,
                           &repairs, nullptr)) {
            _saveData = std::move(stored);
            qm::Log::Info("LOADED Wizard DATA: " + qm::ToJson(_saveData, qm::JsonStyle::Indented));
            for (const std::string& r : repairs)
                qm::Log::Error(r + " (" + WizPpString + ")");
            if (!repairs.empty()) SaveWizardData();
            return;
        }
        qm::Log::Error("Error getting old wizard data");
        store.DeleteKey(WizPpString);
    }
    _saveData = WizardSaveData(1, 1, 0);
    SaveWizardData();
    qm::Log::Info("Created new Wizard DATA: " + qm::ToJson(_saveData, qm::JsonStyle::Indented));
}

void WizardManager::SaveWizardData() {
    qm::Store().SetString(WizPpString, qm::ToJson(_saveData));
}

int WizardManager::SpeedRunIndex() {
    if (!SpeedrunManager::SpeedRunActive) return -1;
    const int type = static_cast<int>(SpeedrunManager::SpeedRunType);
    return type >= 0 && type < static_cast<int>(SpeedRunHealth.size()) ? type : -1;
}

const WizardCostume* WizardManager::CostumeAt(int index) const {
    if (index < 0 || index >= static_cast<int>(wizardCostumes.size())) return nullptr;
    return &wizardCostumes[static_cast<size_t>(index)];
}

int WizardManager::GetHealth() const {
    if (int run = SpeedRunIndex(); run >= 0) return SpeedRunHealth[static_cast<size_t>(run)];
    const WizardCostume* worn = CostumeAt(_saveData.Costume);
    return std::min(_saveData.Health + (worn ? worn->Health : 0), MaxHealth);
}

int WizardManager::GetDamage() const {
    if (int run = SpeedRunIndex(); run >= 0) return SpeedRunDamage[static_cast<size_t>(run)];
    const WizardCostume* worn = CostumeAt(_saveData.Costume);
    return std::min(_saveData.Damage + (worn ? worn->Damage : 0), MaxDamage);
}

void WizardManager::IncreaseHealth() {
    if (HasMaxHealth()) return;
    _saveData.Health += 1;
    SaveWizardData();
    OnHealthIncrease.Invoke();
    if (WizardLife* life = WizardLife::Instance.get()) life->Health = GetHealth();
}

void WizardManager::IncreaseDamage() {
    if (HasMaxDamage()) return;
    _saveData.Damage += 1;
    SaveWizardData();
    OnDamageIncrease.Invoke();
}

WizardCostume WizardManager::GetCurrentCostumeStats() const {
    return GetCostume(_saveData.Costume);
}

WizardCostume WizardManager::GetCostume(int index) const {
    if (const WizardCostume* c = CostumeAt(index)) return *c;
    qm::Log::Error("No costume with index " + std::to_string(index));
    return {};
}

std::string WizardManager::GetCostumeSpriteName() const {
    return "wizard" + std::to_string(_saveData.Costume + 1);
}

bool WizardManager::CostumeUnlocked(int index) const {
    const std::vector<int>& unlocked = _saveData.UnlockedCostumes;
    return std::find(unlocked.begin(), unlocked.end(), index) != unlocked.end();
}

void WizardManager::SetCostume(int index) {
    if (!CostumeAt(index)) {
        qm::Log::Error("No costume with index " + std::to_string(index));
        return;
    }
    AnalyticsManager::WizardSelected(index);
    _saveData.Costume = index;
    if (!CostumeUnlocked(index)) _saveData.UnlockedCostumes.push_back(index);
    SaveWizardData();
}
