#pragma once
// The ghost: drifts to and fro at its height, turning at walls, fading in and
// out by fadeRate every physics step. It never minds the wizard, and it hangs
// still, its fade held, while the game is paused.
#include <cstdint>

#include "game/enemies/EnemyController.h"

namespace qm {
class SpriteRenderer;
}

class GhostController : public EnemyController {
  public:
    QM_BEHAVIOUR(GhostController)
    static constexpr float WallReach = 0.5f;

    uint32_t groundLayers = 0;
    // Starts drifting left.
    bool left = false;
    // Alpha gained or lost per physics step.
    float fadeRate = 0.015f;

    // Alpha up while it is at most 1, and down while it is above 0 (kept within 0..1).
    void FadeUp();
    void FadeDown();

    bool facingRight() const { return m_facingRight; }
    float horizontal() const { return m_horizontal; }
    bool fadingUp() const { return m_fadeUp; }
    // The sprite's alpha (0 without a sprite renderer).
    float alpha() const;

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool m_facingRight = true;
    bool m_fadeUp = false;
    float m_horizontal = 1;
    qm::Ref<qm::SpriteRenderer> m_sprite;
};
