#pragma once
// The gameplay camera of a scene: it waits for the wizard, follows it with the
// player's camera settings, paints the background in the colour of the world,
// shakes on request, and runs the screen transitions. Every move to another level
// goes through ExitTransitionAndLoadLevel.
#include "engine/core/GameObject.h"
#include "game/state/Levels.h"

namespace qm {
class Camera;
class CameraFollow;
class TransitionManager;
} // namespace qm

class CameraController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CameraController)
    static qm::Ref<CameraController> Instance;
    // The follow component also carries the shake presets, the pixel-perfect zoom
    // step and the forward-focus extension.
    qm::Ref<qm::CameraFollow> FollowCamera;
    qm::Ref<qm::TransitionManager> Transitions;
    qm::Ref<qm::Camera> TheCamera;
    qm::Color W01Color{0.133f, 0.125f, 0.204f, 1}; // #222034: the moor at night
    qm::Color W02Color{0.247f, 0.247f, 0.455f, 1}; // #3f3f74: the town's slate blue, the circus sky
    qm::Color W03Color{0.196f, 0.235f, 0.224f, 1}; // #323c39: the haunted village's cold grey
    qm::Color W04Color{0.271f, 0.157f, 0.235f, 1}; // #45283c: the underworld's smoke
    bool TitleCamera = false;
    // Where the view centres on the wizard before the player's offset: the wizard's
    // position is its feet, so the view rises to its middle and a little above.
    float FollowHeight = 1.5f;
    // How far the view may look under the level's lowest row of ground (its maps draw a
    // few rows of deep earth there), so that on ground near the bottom the play still
    // sits about the middle of the screen instead of low over a wall of earth.
    float BelowGround = 2;

    qm::Color GetSetupLevelColor() const;
    void SetupCamera();
    void EnterTransition();
    void DelayedEnterSound();
    void ExitTransitionAndLoadLevel(Levels level);
    void Shake();
    void AdjustOffset();
    void AdjustCameraZoom();
    void AdjustForwardFocus();
    bool following() const { return _following; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Routine GetTarget();
    void ClampToLevel();
    bool _following = false;
    uint64_t _targetRoutine = 0;
};
