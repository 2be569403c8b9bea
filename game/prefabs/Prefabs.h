#pragma once
// Templates: the builders of the game's objects, registered by name so that
// scene maps and behaviours make them.

void RegisterPrefabs();

// Each family registers its own.
void RegisterManagerPrefabs();
void RegisterWizardPrefabs();
void RegisterLevelPrefabs();
void RegisterUIPrefabs();
void RegisterPickupPrefabs();
void RegisterCheckpointPrefabs();
void RegisterEffectPrefabs();
void RegisterAudioPrefabs();

namespace qm {
class GameObject;
}
// Removes an effect once its particle system's duration has passed (from now).
void DestroyAfterParticleDuration(qm::GameObject* effect);
