#pragma once
// The slime: creeps along its platform, turning at walls and just short of
// ledges, squelching as it goes. It never minds the wizard.
#include <cstdint>

#include "game/enemies/EnemyController.h"

class SlimeController : public EnemyController {
  public:
    QM_BEHAVIOUR(SlimeController)
    // Its feelers: a wall this far ahead at its own height; a ledge where no ground
    // lies this far ahead and this deep below it.
    static constexpr float WallReach = 0.4f;
    static constexpr float LedgeReach = 0.2f;
    static constexpr float LedgeDepth = 1.f;

    uint32_t groundLayers = 0;

    bool facingRight() const { return _facingRight; }
    // +1 walking right, -1 left.
    float horizontal() const { return _horizontal; }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _facingRight = true;
    float _horizontal = 1;
};
