#pragma once
// Templates: the builders of the game's objects, registered by name so that
// scene maps and behaviours make them.

void RegisterPrefabs();

// Each family registers its own.
void RegisterManagerPrefabs();
void RegisterAdminPrefabs();
void RegisterWizardPrefabs();
void RegisterLevelPrefabs();
void RegisterUIPrefabs();
void RegisterPickupPrefabs();
void RegisterCheckpointPrefabs();
void RegisterEffectPrefabs();
void RegisterAudioPrefabs();
void RegisterHazardPrefabs();
void RegisterChestPrefabs();
void RegisterPlatformPrefabs();
void RegisterSceneryPrefabs();
void RegisterScenePrefabs();
void RegisterSignPrefabs();
// The splash screen, the title and the credits.
void RegisterFrontPrefabs();
void RegisterCreditsPrefabs();
// The enemy kinds, a family each.
void RegisterGraveyardEnemyPrefabs();
void RegisterCircusEnemyPrefabs();
void RegisterCircusPrefabs();
void RegisterCastleEnemyPrefabs();
// The bosses and their helpers.
void RegisterBossPrefabs();
// The shop's screen.
void RegisterShopPrefabs();
// The speed run's result screen and the museum's pieces.
void RegisterSpeedRunPrefabs();
// The people, the merchant and his wagon.
void RegisterNpcPrefabs();
// Room numbers, secret letters, the secret word's door and room, the coffee stairs.
void RegisterSecretPrefabs();
// The flight over the roofs and its way in.
void RegisterFlappyPrefabs();

#include "engine/core/Math.h"

namespace qm {
class GameObject;
class ParticleSystem;
} // namespace qm
class EnemyController;

// A door: its trigger over the doorway, its picture played by `graph`, the lock sign
// under it ("DoorLock") and the prompt over its arch.
void BuildDoor(qm::GameObject& go, const char* graph);
// A room-number sign on `go`: its picture and the RoomNumberController choosing it.
void BuildRoomNumberSign(qm::GameObject& go);

// A shot's body: weightless, flying straight, a small circle (a trigger for shots
// that only touch), its picture played by the graph.
void BuildShot(qm::GameObject& go, const char* layer, float radius, bool trigger, const char* graph);

// What every enemy's object carries: the tag and layer "Enemy", a dynamic body
// that does not turn, a solid box and a slightly larger trigger box on a child
// "EnemyTouch" of the trigger layer (the touch that hurts the wizard), a sprite on the enemies' sorting
// layer, the animator playing `graph` (none when empty), and a DamageShower.
struct EnemyBody {
    qm::Vec2 size{0.8f, 0.8f};
    qm::Vec2 offset{0, 0};
    float gravityScale = 3;
    float mass = 1;
    const char* graph = "";
};
void BuildEnemyBody(qm::GameObject& go, const EnemyBody& body);
// Health, speed, coins, and the shared hit and death effects ("EnemyHit", "EnemyDeath").
void SetEnemyLeavings(EnemyController& e, int health, float maxSpeed, int coins);
// Removes an effect once its particle system's duration has passed (from now).
void DestroyAfterParticleDuration(qm::GameObject* effect);

// A one-shot effect: a sprite animation (the graph) with a burst of square sparks
// fading from one colour to another; removed when its sparks have died.
// duration covers the longest spark life: the effect is removed when it has passed.
struct Sparks {
    float duration;
    int count;
    float speedMin, speedMax;
    float lifeMin, lifeMax;
    float gravity;
    const char* from;
    const char* to;
};
void BuildEffect(qm::GameObject& go, const char* graph, const Sparks& sparks);
// Just the burst of sparks, on `go` (removed with its object when done).
qm::ParticleSystem* AddSparks(qm::GameObject& go, const Sparks& sparks);
// A palette colour from its "#rrggbb" text.
qm::Color Hex(const char* hex, float alpha = 1);
