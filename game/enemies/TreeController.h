#pragma once
// The tree, the second world's boss: rooted to the spot, it wakes when the wizard comes
// near (or hits it), and every two seconds either shakes bats out of its crown, which
// chase him anywhere in the hall, or sends roots bursting from the floor under him; either
// way it tosses its crown with its eyes flaring. Its trunk kills at a touch.
#include <vector>

#include "engine/core/Prefab.h"
#include "game/enemies/BossBase.h"

namespace qm {
class Animator;
class Collider2D;
} // namespace qm

class TreeController : public BossBase {
  public:
    QM_BEHAVIOUR(TreeController)
    static constexpr double kAttackGap = 2;
    static constexpr float kBatReach = 100;

    qm::Ref<qm::Animator> Anim;
    float DetectionRange = 12;
    qm::Prefab BatPrefab{"Bat"};
    qm::Prefab RootsPrefab{"TreeRoots"};
    std::vector<qm::Ref<qm::GameObject>> BatCreationPoint;

    qm::Routine DoBossSequence();
    void ChooseAttack();
    void CreateBats();
    void CreateRoots();
    // Each attack shows on the tree itself: its crown tosses, its eyes flare.
    void ShowAttack();
    void ShowDeath();
    void Die() override;

    void Awake() override;
    void Start() override { StartRoutine(DoBossSequence()); }
    void VisitFields(qm::FieldVisitor& v) override;
};

// The roots the tree sends up under the wizard: a warning crack for 0.8 s, then for a
// second they hurt whoever stands in them, then they shrink away for a second and are gone.
class TreeRoots : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TreeRoots)
    static constexpr double kWarning = 0.8, kDeadly = 1, kShrinking = 1;

    qm::Ref<qm::Collider2D> KillCollider;
    qm::Ref<qm::Animator> Anim;

    void EnableKill();
    void Shrink();

    void Awake() override;
    void Start() override { Invoke(&TreeRoots::EnableKill, kWarning); }
    void OnTriggerStay(qm::Collider2D* other) override;
};

// The bats a boss shakes loose: copies of its bat template at each of its points, made to
// chase the wizard anywhere in the room.
void ReleaseBossBats(qm::World& world, const qm::Prefab& bat,
                     const std::vector<qm::Ref<qm::GameObject>>& points);
