#pragma once
// A cover over a hidden area (a secret room). It takes the backdrop colour of the
// world so that it reads as more of the night sky, turns clear while the wizard is
// inside and reports the level's secret as found, and closes again when the wizard
// leaves. A fade started while another runs takes over from the alpha it reached.
#include "engine/core/GameObject.h"

namespace qm {
class SpriteRenderer;
class Collider2D;
} // namespace qm

class OcclussionSprite : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(OcclussionSprite)
    static constexpr float FadeTime = 0.5f;
    // The cover's own colours for the second and third worlds (the town and the end
    // scene take the second); the other worlds take the camera's.
    qm::Color W02Color{0.247f, 0.247f, 0.455f, 1}; // #3f3f74
    qm::Color W03Color{0.196f, 0.235f, 0.224f, 1}; // #323c39

    // The colour for the active scene (see the .cpp for the rule).
    qm::Color SceneColor() const;
    void Reveal();
    void Hide();
    void ReportSecretFound();
    // Its sprite renderer (on its object or a child), looked up on first use.
    qm::SpriteRenderer* spriteRenderer();

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void FadeTo(float alpha);
    qm::Ref<qm::SpriteRenderer> m_spriteRenderer;
};
