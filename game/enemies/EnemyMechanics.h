#pragma once
// What the enemy kinds are built from: finding the wizard, feeling for walls
// and ledges ahead, facing the way they walk, and turning toward the wizard.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class EnemyController;

namespace EnemyMechanics {

// Waits (one end of frame at a time) until the wizard exists, then keeps its
// object in `target`. Start it before the first frame of a kind with a target.
qm::Routine GetTarget(qm::Ref<qm::GameObject>& target);

// A wall: some collider on `groundLayers` covers (x + h·a, y).
bool WallAhead(const qm::Transform& self, float h, float a, uint32_t groundLayers);
// A ledge: no collider on `groundLayers` covers (x + h·b, y − c).
bool LedgeAhead(const qm::Transform& self, float h, float b, float c, uint32_t groundLayers);
// Solid ground (a collider on `groundLayers`) covers the point.
bool Covered(qm::Vec2 point, uint32_t groundLayers);

// Faces the walking direction: flips the enemy when h points the other way.
void FacingRule(EnemyController& enemy, float h, bool& facingRight);

// Turns (h = −h) when the target is behind the way the enemy faces.
void TurnToward(float targetX, float ownX, bool facingRight, float& h);

// World distance from the enemy to the target (the wizard counts at z = 0).
float DistanceTo(const qm::Transform& self, const qm::GameObject& target);

// How far an enemy's attack is heard (a roar, a leap, a throw, a spit): at full loudness beside
// the wizard, fading to silence this many units away, as a wolf's leap does.
inline constexpr float kAttackSoundRange = 8;

} // namespace EnemyMechanics
