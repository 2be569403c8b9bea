#pragma once
// The vampire: stands invisible until the wizard comes near, then fades in and
// hunts him, turning toward him only now and then, fading out again (but
// hunting on) when he gets away. When it dies, bats fly out of its cape.
#include <vector>

#include "engine/core/Prefab.h"
#include "game/enemies/EnemyController.h"

namespace qm {
class SpriteRenderer;
class Animator;
} // namespace qm

class VampireController : public EnemyController {
  public:
    QM_BEHAVIOUR(VampireController)
    float huntingRange = 6;
    float fadeRate = 0.03f;
    qm::Prefab BatPrefab{"Bat"};
    // Where the bats appear on its death (children of the vampire, usually).
    std::vector<qm::Ref<qm::GameObject>> BatSpawnPoints;

    // One step in ten, turns the hunter toward the wizard.
    void Attack(const qm::Transform& player, const qm::Transform& enemy, bool facingRight);
    void FadeUp();
    void FadeDown();
    void OnDeath() override;

    bool facingRight() const { return m_facingRight; }
    float horizontal() const { return m_horizontal; }

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool m_facingRight = true;
    float m_horizontal = 1;
    qm::Ref<qm::GameObject> m_player;
    qm::SpriteRenderer* m_sprite = nullptr;
    qm::Animator* _animator = nullptr;
};
