/*
 * Turns the player's records into a museum piece: Start takes its text from Words, puts it on a
 * Sign parented to the exhibit, then adds a cup or a row of costumes if the kind calls for one.
 * Words and Start both ask TrophyWon, so the board and the cup agree. The records are read at
 * Start and not refreshed here, and an absent manager counts as no progress.
 */
#include "game/level/MuseumExhibit.h"

#include <algorithm>
#include <optional>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/state/LevelManager.h"
#include "game/state/Levels.h"
#include "game/state/SpeedrunRecords.h"
#include "game/state/WizardManager.h"

namespace {
constexpr std::array<Levels, 4> kBossLevels = {Levels::W01L10, Levels::W02L10, Levels::W03L10,
                                               Levels::W04L10};
constexpr float kCostumeSpacing = 1.25f; // units between the costumes on their stands
} // namespace

void MuseumExhibit::VisitFields(qm::FieldVisitor& v) {
    v.Field("Kind", Kind, kKindNames);
    v.Field("SpeedRunType", SpeedRunType, kSpeedRunTypeNames);
    v.Field("World", World);
}

bool MuseumExhibit::TrophyWon() const {
    // World is a scene field, so it is checked before it becomes an index: 0 or 5 is simply not
    // won, while 4 reads entry 3, W04L10.
    if (World < 1 || World > static_cast<int>(kBossLevels.size())) return false;
    LevelManager* levels = LevelManager::Instance.get();
    return levels && levels->IsLevelFinished(kBossLevels[static_cast<size_t>(World - 1)]);
}

std::string MuseumExhibit::Words() const {
    switch (Kind) {
    case Kinds::BestTime: {
        const std::string name(SpeedrunManager::TypeName(SpeedRunType));
        std::optional<SpeedRunRecord> best = SpeedrunRecords::Best(SpeedRunType);
        if (!best) return name + " best|no run yet";
        // The date is cut to at most ten characters; a shorter one is kept whole, since substr
        // from 0 cannot throw.
        return name + " best|" + SpeedrunManager::FormatClock(best->Seconds) + "|" +
               (best->Success ? std::string("complete") : "to " + best->EndLevel) + "|" +
               best->Date.substr(0, 10);
    }
    case Kinds::Trophy:
        return "World " + std::to_string(World) + "|" + (TrophyWon() ? "boss beaten" : "boss waiting");
    case Kinds::Costumes: {
        WizardManager* roster = WizardManager::Instance.get();
        const int total = roster ? static_cast<int>(roster->wizardCostumes.size()) : 0;
        int owned = 0;
        // Costume 0 counts as owned without asking the roster: with five costumes and only 2 and 4
        // unlocked, the board says 3 of 5.
        for (int i = 0; i < total; ++i)
            if (i == 0 || roster->CostumeUnlocked(i)) ++owned;
        return "Costumes owned|" + std::to_string(owned) + " of " + std::to_string(total);
    }
    case Kinds::Secrets: {
        LevelManager* levels = LevelManager::Instance.get();
        const int found = levels ? levels->GetNumSecretsFound() : 0,
                  total = levels ? levels->GetTotalNumSecrets() : 0;
        return "Secrets found|" + std::to_string(found) + " of " + std::to_string(total);
    }
    }
    // Reached only when Kind holds none of the four named values; the text is then empty.
    return {};
}

void MuseumExhibit::Start() {
    _shown = Words();
    qm::World& w = world();
    const qm::Vec3 at = transform().position();
    w.Instantiate(qm::Prefab("Sign", {{"Text", qm::PropertyValue::String(_shown)}}), at, 0, &transform());
    if (Kind == Kinds::Trophy) {
        // The cup stands on the wall a little to the right of its board.
        qm::GameObject* cup = w.CreateObject("Trophy", &transform());
        cup->transform().SetLocalPosition({1.6f, 0, 0});
        auto* r = cup->AddComponent<qm::SpriteRenderer>();
        r->sortingLayer = "Items";
        // If the sheet lacks the frame, the cup object stays but gets no sprite here.
        if (const qm::Sprite* s =
                qm::Resources::LoadSpriteSheet("Items/trophy").Find(TrophyWon() ? "1" : "2"))
            r->SetSprite(*s);
    }
    if (Kind == Kinds::Costumes) {
        WizardManager* roster = WizardManager::Instance.get();
        if (!roster) return;
        float x = 1.6f;
        for (int i = 0; i < static_cast<int>(roster->wizardCostumes.size()); ++i) {
            // Same test as in Words, so the row has as many stands as the board counts. A locked
            // costume leaves no gap, because x grows only after a stand is placed: 1.6, 2.85, 4.1.
            if (i != 0 && !roster->CostumeUnlocked(i)) continue;
            qm::GameObject* stand = w.CreateObject("Costume " + std::to_string(i), &transform());
            stand->transform().SetLocalPosition({x, 0, 0});
            auto* r = stand->AddComponent<qm::SpriteRenderer>();
            r->sortingLayer = "Items";
            r->SetSprite(
                qm::Resources::LoadSpriteSheet(roster->wizardCostumes[static_cast<size_t>(i)].ShopSprite)
                    .Find("1"));
            x += kCostumeSpacing;
        }
    }
}
