#include "game/level/Spikes.h"

#include "engine/physics/Collider2D.h"
#include "game/enemies/EnemyController.h"
#include "game/player/WizardLife.h"

void Spikes::OnTriggerEnter(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    if (go->CompareTag("Player"))
        if (auto* life = go->GetComponent<WizardLife>()) life->ApplyDamage(true);
    if (go->CompareTag("Enemy"))
        if (auto* e = go->GetComponent<EnemyController>()) e->ApplyDamage(burnDamage, false);
}
