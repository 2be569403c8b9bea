/*
 * Touching objects are sorted by tag, and each kind is killed by its own component's method. A tag
 * without the matching component does nothing.
 */
#include "game/level/Lava.h"

#include "engine/physics/Collider2D.h"
#include "game/enemies/EnemyController.h"
#include "game/level/Pickup.h"
#include "game/player/WizardLife.h"

void KillAtOnce(qm::GameObject& go) {
    if (go.CompareTag("Player"))
        if (WizardLife* life = WizardLife::Instance.get()) life->ApplyDamage(true);
    // The damage is 0 here; the kill rests on the second argument.
    if (go.CompareTag("Enemy"))
        if (auto* e = go.GetComponent<EnemyController>()) e->ApplyDamage(0, true);
    if (go.CompareTag("Coin"))
        if (auto* c = go.GetComponent<Coin>()) c->Kill();
}

void Lava::Awake() {
    // Fits the trigger box to the size field.
    if (auto* box = gameObject()->GetComponent<qm::BoxCollider2D>()) box->SetSize(size);
}

void Lava::OnTriggerEnter(qm::Collider2D* other) {
    if (other) KillAtOnce(*other->bodyObject());
}
