#pragma once
// A way out of a scene that the wizard walks into and uses. The kind flags
// choose what using it does. This first version knows the kinds and the lock
// state that the wizard's use rules read, and reports that it was opened.
#include "engine/core/GameObject.h"

class Door : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Door)
    bool SpeedrunDoor = false;
    bool Costume = false;
    bool Merchant = false;
    bool HealthPotion = false;
    bool DamagePotion = false;
    bool UpgradeShopExit = false;
    bool SecretWordEntry = false;
    int CostumeIndex = 0;
    bool BossLocked = false;

    // Whether the level it unlocks is still closed.
    bool Locked() const { return _locked; }
    void SetLocked(bool locked) { _locked = locked; }
    void Open();
    int timesOpened() const { return _opened; }

    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _locked = false;
    int _opened = 0;
};
