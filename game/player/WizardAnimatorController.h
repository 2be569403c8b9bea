#pragma once
// The sprite-sheet animators. An animator plays the frames of one base sheet,
// named "1", "2", …; after it has chosen this frame's picture, these swap it
// for the picture of the same name in another sheet: the worn costume's (or its
// attack sheet for a moment after a shot), the costume's bullet sheet, or one of
// several sheets chosen at random. One set of clips serves every look.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class SpriteRenderer;
struct Sprite;
class SpriteSheet;
class ParticleSystem;
} // namespace qm

// Shows, on the renderer, the frame of `sheet` named like the one it shows now.
// Does nothing when either is missing (a content error the content checks catch).
void SwapToSameNamedFrame(qm::SpriteRenderer* renderer, const qm::SpriteSheet* sheet);

class WizardAnimatorController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardAnimatorController)
    static constexpr double kAttackShowTime = 0.3;

    std::string LoadedSpriteSheetName;
    const qm::SpriteSheet* spriteSheet = nullptr;
    const qm::SpriteSheet* attackSpriteSheet = nullptr;
    qm::SpriteRenderer* spriteRenderer = nullptr;
    // The staff tip of frame n at index n - 1: offsets from the wizard's position,
    // in world units, facing right. Taken from the sheets' marked points.
    std::vector<qm::Vec2> StaffEndPositions;
    std::vector<qm::Vec2> AttackStaffEndPositions;
    qm::Ref<qm::ParticleSystem> StaffParticles;
    std::vector<qm::Color> StaffColors;

    // The costume sheet name ("wizard1" for the first costume), asked of the roster.
    std::string SpriteSheetName() const;
    void LoadSpriteSheet();
    qm::Vec3 GetStaffEndPosition() const;
    int GetIndexOfWizard() const;
    const qm::Sprite* GetTheSprite() const;
    void PositionStaffParticles();
    bool attacking() const;

    void Start() override;
    void Update() override { PositionStaffParticles(); }
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    int ShownFrameNumber() const;
    double _lastAttackTime = 0;
    uint64_t _shootListener = 0;
};

// A projectile's look: the costume's bullet sheet, chosen once.
class ProjectileAnimatorController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ProjectileAnimatorController)
    const qm::SpriteSheet* spriteSheet = nullptr;
    qm::SpriteRenderer* spriteRenderer = nullptr;

    void Start() override;
    void LateUpdate() override { SwapToSameNamedFrame(spriteRenderer, spriteSheet); }
};

// A decoration that takes one of several looks at random, for its whole life.
class RandomAnimatorController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(RandomAnimatorController)
    std::vector<std::string> SpritePaths;
    const qm::SpriteSheet* spriteSheet = nullptr;
    qm::SpriteRenderer* spriteRenderer = nullptr;
    int chosen() const { return _chosen; }

    void Start() override;
    void LateUpdate() override { SwapToSameNamedFrame(spriteRenderer, spriteSheet); }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    std::string _pathsText; // scene files give the paths as one text, separated by commas
    int _chosen = -1;
};

// Gives the animator on its object a playback speed between 0.9 and 1.1, so
// that like objects do not move in step.
class AnomatorSpeedRandomiser : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(AnomatorSpeedRandomiser)
    void Start() override;
};
