#pragma once
// The wizard's shot: flies level at 10 units per second the way the wizard
// faced when it was fired, ends on its first contact or when it leaves the view,
// and stands still while the game is paused.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/ui/PauseController.h"

namespace qm {
class Rigidbody2D;
class SpriteRenderer;
class SpriteSheet;
} // namespace qm

class Projectile : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Projectile)
    float speed = 10;
    qm::Prefab onHitParticles;
    std::string LoadedSpriteSheetName;
    qm::SpriteRenderer* SpriteRenderer = nullptr;
    const qm::SpriteSheet* spriteSheet = nullptr;

    // The costume's sheet name ("wizard1" …), from the roster.
    std::string SpriteSheetName() const;
    bool hit() const { return _hit; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const qm::Collision2D& c) override;
    void LateUpdate() override;
    void OnBecameInvisible() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _hit = false;
    bool _started = false;
    qm::Rigidbody2D* _body = nullptr;
    PauseController::Freeze _freeze;
};
