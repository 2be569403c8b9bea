#pragma once
// The wall of spikes that chases the wizard through the circus course: a painted frame
// on wheels, an enemy whose touch hurts like any enemy's and cannot be shot down. Its
// chase step rolls it right, fast while the wizard is far ahead (four times its speed)
// and at its own speed once he is within distanceToPlayer, so it always catches up and
// a runner who keeps going stays just ahead. With spikeMoveSpeed 0 it stands, and a
// standing wall hurts no one: the way to the booth may pass it.
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyController.h"

namespace qm {
class Rigidbody2D;
}

class SpikeWall : public EnemyController {
  public:
    QM_BEHAVIOUR(SpikeWall)
    // How much faster than its own speed the wall rolls while the wizard is far.
    static constexpr float FarFactor = 4;

    float spikeMoveSpeed = 0;
    // The wizard's object, found once he exists.
    qm::Ref<qm::GameObject> player;
    qm::Vec3 startPoint;
    float distanceToPlayer = 10;
    // The speed a chase gives the wall (spikeMoveSpeed while it chases).
    float chaseSpeed = 4;

    // One physics step of the chase.
    void ChaseStep(float dt);
    // Back to the start point, standing.
    void ResetToStart();
    // Rolls on at chaseSpeed.
    void StartChase();

    // The wall takes no harm: shots, lava and spikes leave it rolling.
    void ApplyDamage(int damage, bool instaKill) override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerStay(qm::Collider2D* other) override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Routine FindPlayer();
    qm::Rigidbody2D* _wallBody = nullptr;
};
