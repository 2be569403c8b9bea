#pragma once
// Makes the scene's wizard from the wizard template at the respawn marker (an
// empty child named "Checkpoint") before the first frame.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class WizardSpawner : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardSpawner)
    static qm::Ref<WizardSpawner> Instance;
    bool SpawnFakeWizard = false;
    // The template when there is no roster (test scenes without managers).
    qm::Prefab WizardPrefab{"Wizard"};

    static qm::Vec2 Position();
    qm::GameObject* m_checkPoint();
    void SpawnWizard();

    void Awake() override { Instance = this; }
    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Ref<qm::GameObject> m_checkPointRef;
};
