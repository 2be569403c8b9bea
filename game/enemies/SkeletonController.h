#pragma once
// The skeleton: patrols its platform, turning at walls and short of ledges; once
// hurt it no longer minds either and keeps turning toward the wizard, walking off
// any ledge between them. It rattles as it walks.
#include <cstdint>

#include "game/enemies/EnemyController.h"

class SkeletonController : public EnemyController {
  public:
    QM_BEHAVIOUR(SkeletonController)
    static constexpr float WallReach = 1.f;
    static constexpr float LedgeReach = 1.f;
    static constexpr float LedgeDepth = 1.f;

    uint32_t groundLayers = 0;

    // Turns the walker toward the player when the player is behind the way it faces.
    void Attack(const qm::Transform& player, const qm::Transform& enemy, bool facingRight);

    bool facingRight() const { return _facingRight; }
    float horizontal() const { return _horizontal; }
    // The wizard, once the target search has found him.
    qm::GameObject* player() const { return _player.get(); }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _facingRight = true;
    qm::Ref<qm::GameObject> _player;
    float _horizontal = 1;
};
