/*
 * Decides once, in Start, whether the merchant is hidden, left where the scene put him, or brought
 * to the wizard after a delay. Being shown means that the Stand object is active; the speech
 * bubble is separate and fades as the wizard enters and leaves the stand's trigger.
 */
#include "game/npc/MerchantController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "game/npc/SpeechBubble.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"

void MerchantController::Awake() {
    if (SpeechBubble* bubble = MerchantText.get()) {
        bubble->alpha = 0;
        bubble->fade = BubbleFade;
    }
}

void MerchantController::VisitFields(qm::FieldVisitor& v) {
    v.Field("Text", Text);
}

void MerchantController::Start() {
    if (SpeechBubble* bubble = MerchantText.get()) bubble->text = SpeechBubble::FromMap(Text);
    WizardManager* roster = WizardManager::Instance.get();
    // Tested before the town check, so these cases hide him in the town as well. Both values must
    // be at their maximum: with full health but damage still to raise he stays, and a missing
    // roster counts as something left to raise.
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

// The stand stays hidden until StepUp runs, so shown() is false during the delay.
void MerchantController::ShowMerchant() {
    if (SpeechBubble* t = MerchantText.get()) t->text = Greeting;
    Hide();
    Invoke(&MerchantController::StepUp, StepUpDelay);
}

// Reads the wizard's place now rather than when the level started: if he has walked to x = 12 by
// then, the merchant appears at x = 15.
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

void MerchantController::ShowBubble() {
    if (SpeechBubble* bubble = MerchantText.get()) bubble->Show();
}

void MerchantController::HideBubble() {
    if (SpeechBubble* bubble = MerchantText.get()) bubble->Hide();
}

namespace {
bool IsPlayer(qm::Collider2D* other) {
    return other && other->bodyObject()->CompareTag("Player");
}
} // namespace

void MerchantStand::OnTriggerEnter(qm::Collider2D* other) {
    if (MerchantController* m = Merchant.get(); m && IsPlayer(other)) m->ShowBubble();
}

void MerchantStand::OnTriggerExit(qm::Collider2D* other) {
    if (MerchantController* m = Merchant.get(); m && IsPlayer(other)) m->HideBubble();
}
