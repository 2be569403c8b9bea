#include "game/level/Door.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "game/player/InGameInputController.h"
#include "game/player/WizardController.h"

void Door::VisitFields(qm::FieldVisitor& v) {
    v.Field("SpeedrunDoor", SpeedrunDoor);
    v.Field("Costume", Costume);
    v.Field("Merchant", Merchant);
    v.Field("HealthPotion", HealthPotion);
    v.Field("DamagePotion", DamagePotion);
    v.Field("UpgradeShopExit", UpgradeShopExit);
    v.Field("SecretWordEntry", SecretWordEntry);
    v.Field("CostumeIndex", CostumeIndex);
    v.Field("BossLocked", BossLocked);
}

void Door::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Player") || _locked) return;
    if (WizardController* w = other->gameObject()->GetComponent<WizardController>()) w->m_closestDoor = this;
    if (InGameInputController* ui = InGameInputController::Instance.get()) ui->ActivateDoorButton();
}

void Door::OnTriggerExit(qm::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    if (WizardController* w = other->gameObject()->GetComponent<WizardController>())
        if (w->m_closestDoor == this) w->m_closestDoor = nullptr;
    if (InGameInputController* ui = InGameInputController::Instance.get()) ui->DissableDoorButton();
}

void Door::Open() {
    ++_opened;
    qm::Log::Info("Door \"" + gameObject()->name() + "\" opened");
}
