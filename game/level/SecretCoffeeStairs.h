#pragma once
// The town's coffee stairs: they are always there, put up before the first frame.
#include "engine/core/GameObject.h"

class SecretCoffeeStairs : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SecretCoffeeStairs)
    static qm::Ref<SecretCoffeeStairs> Instance;
    qm::Ref<qm::GameObject> Stairs;

    void Awake() override { Instance = this; }
    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Stairs", Stairs); }
};
