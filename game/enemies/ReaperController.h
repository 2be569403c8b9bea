#pragma once
// The reaper, the third world's boss: a hooded figure that floats over its hall. Once
// the wizard comes near (or hits it) it flies to one of its flying points (straight up,
// the first time), then taunts: the lava of the hall rises (once, for the rest of the
// fight) and bats pour from its robe to chase him. Its touch does nothing by itself;
// beaten, it falls and the lava sinks away; what it leaves (its scythe glowing, the
// plants) lies on the floor under where it was beaten, however high it hung.
#include <vector>

#include "engine/core/Prefab.h"
#include "game/enemies/BossBase.h"

namespace qm {
class Animator;
}

class ReaperController : public BossBase {
  public:
    QM_BEHAVIOUR(ReaperController)
    static constexpr float kFlyTime = 1.5f, kLavaRise = 1, kLavaTime = 1;
    // How far under it the floor for its leavings is looked for.
    static constexpr float kFloorSearch = 20;

    qm::Ref<qm::Animator> Anim;
    float DetectionRange = 12;
    std::vector<qm::Ref<qm::GameObject>> BatCreationPoint;
    qm::Prefab BatPrefab{"Bat"};
    std::vector<qm::Ref<qm::GameObject>> FlyPositions;
    std::vector<qm::Ref<qm::GameObject>> GroundPositions;
    std::vector<qm::Ref<qm::GameObject>> Lava;
    bool _lavaGrown = false;
    bool _firstFly = true;

    qm::Routine DoBossSequence();
    void FlyToRandomPoint();
    void FlyToRandomLandPoint();
    void FacePlayer();
    void GrowLava();
    void HideLava();
    void CreateBats();
    void ShowDeath();
    // Sets the points of its plants and its glow down on the ground under it.
    void LayLeavingsOnTheFloor();
    void Die() override;

    void Awake() override;
    void Start() override;
    void Update() override { FacePlayer(); }
    void VisitFields(qm::FieldVisitor& v) override;
};
