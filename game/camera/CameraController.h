#pragma once
// The gameplay camera: waits for the wizard, then follows it smoothly, a little
// ahead of its feet. Transitions, world colours and shakes build on this.
#include "engine/core/GameObject.h"

class CameraController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CameraController)
    static qm::Ref<CameraController> Instance;
    qm::Vec2 FollowOffset{0, 2.f};
    float FollowSharpness = 6.f; // how quickly the camera catches up (1/s)

    void Awake() override { Instance = this; }
    void Start() override;
    void LateUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    // Keeps the view inside the level's ground, sides and bottom (the sky stays open).
    qm::Vec2 Clamp(qm::Vec2 centre) const;
    bool _snapped = false;
    bool _hasBounds = false;
    qm::Vec2 _boundsMin{}, _boundsMax{};
};
