#pragma once
// The gameplay camera: waits for the wizard, then follows it smoothly, a little
// ahead of its feet. Transitions, world colours and shakes build on this.
#include "engine/core/GameObject.h"
#include "game/state/Levels.h"

class CameraController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CameraController)
    static qm::Ref<CameraController> Instance;
    qm::Vec2 FollowOffset{0, 2.f};
    float FollowSharpness = 6.f; // how quickly the camera catches up (1/s)

    // A small shake of the view (the presets and the screen transitions build on this).
    void Shake(int preset = 0);
    int shakes() const { return _shakes; }
    // Every move to another level goes through here: the wizard is frozen and the
    // scene named after the level loads at the end of the frame.
    void ExitTransitionAndLoadLevel(Levels level);

    void Awake() override { Instance = this; }
    void Start() override;
    void LateUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    // Keeps the view inside the level's ground, sides and bottom (the sky stays open).
    qm::Vec2 Clamp(qm::Vec2 centre) const;
    bool _snapped = false;
    int _shakes = 0;
    bool _hasBounds = false;
    qm::Vec2 _boundsMin{}, _boundsMax{};
};
