/*
 * Keeps a tally of touching colliders per object, so that damage falls only on the contact that
 * makes a new entry, and an object that has left completely can be hit again.
 */
#include "game/level/Spikes.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "game/enemies/EnemyController.h"
#include "game/player/WizardLife.h"

void Spikes::OnTriggerEnter(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    // Drops entries whose object is gone, since no exit may have come to clear them.
    std::erase_if(_inside, [](const auto& e) { return !e.first; });
    auto it =
        std::find_if(_inside.begin(), _inside.end(), [go](const auto& e) { return e.first.get() == go; });
    if (it != _inside.end()) {
        ++it->second; // another collider of something already in the spikes
        return;
    }
    _inside.emplace_back(go, 1);
    if (go->CompareTag("Player"))
        if (auto* life = go->GetComponent<WizardLife>()) life->ApplyDamage(true);
    if (go->CompareTag("Enemy"))
        if (auto* e = go->GetComponent<EnemyController>()) e->ApplyDamage(burnDamage, false);
}

void Spikes::OnTriggerExit(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    auto it =
        std::find_if(_inside.begin(), _inside.end(), [go](const auto& e) { return e.first.get() == go; });
    // Two colliders entering count 1, then 2; leaving they count 1, then 0, and only the 0 erases
    // the entry.
    if (it != _inside.end() && --it->second <= 0) _inside.erase(it);
}
