#include "game/npc/MerchantController.h"

#include "engine/core/World.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/WorldLabel.h"

void MerchantController::Start() {
    WizardManager* roster = WizardManager::Instance.get();
    if (SpeedrunManager::SpeedRunActive || (roster && roster->HasMaxDamage() && roster->HasMaxHealth())) {
        Hide();
        return;
    }
    if (world().activeSceneName() == "Town") return;
    if (GameDatamanager::GetCoins() < CoinsToCome) {
        Hide();
        return;
    }
    ShowMerchant();
}

void MerchantController::ShowMerchant() {
    if (WorldLabel* t = MerchantText.get()) t->text = Greeting;
    Hide();
    Invoke(&MerchantController::StepUp, StepUpDelay);
}

void MerchantController::StepUp() {
    qm::Vec2 w = WizardController::Position();
    transform().SetPosition({w.x + StepUpDistance, w.y, 0});
    if (qm::GameObject* s = Stand.get()) s->SetActive(true);
}

void MerchantController::Hide() {
    if (qm::GameObject* s = Stand.get()) s->SetActive(false);
}

bool MerchantController::shown() const {
    qm::GameObject* s = Stand.get();
    return s && s->activeInHierarchy();
}
