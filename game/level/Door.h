#pragma once
// A way out of a scene that the wizard walks into and uses; the kind flags
// choose what using it does. Ordinary doors unlock a level, remember where the
// player left a hub, and lead on through the camera's exit transition; boss-locked
// doors wait for their boss. The costume, potion, merchant, speed-run and
// secret-word kinds act through the shops, the speed run and the menus.
#include <string>

#include "engine/core/GameObject.h"
#include "game/state/Levels.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardCostume.h"

namespace qm {
class SpriteRenderer;
}
class WorldLabel;

class Door : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Door)
    ::SpeedRunType SpeedRunType = ::SpeedRunType::Normal;
    bool SpeedrunDoor = false;
    bool Costume = false;
    bool Merchant = false;
    bool HealthPotion = false;
    bool DamagePotion = false;
    bool UpgradeShopExit = false;
    bool SecretWordEntry = false;
    int CostumeIndex = 0;
    qm::Ref<qm::GameObject> SpinningCoin;
    qm::Ref<WorldLabel> CostumeCostText;
    qm::Ref<WorldLabel> CostumeHealthText;
    qm::Ref<WorldLabel> CostumePowerText;
    qm::Ref<qm::SpriteRenderer> CostumeSprite;
    // A potion counter's sold-out sign: unseen at rest, it comes up for a while
    // when the value it sells is already at its largest.
    qm::Ref<WorldLabel> SoldOutCanvas;
    static constexpr float SoldOutFade = 0.5f;
    static constexpr float SoldOutHold = 2;
    WizardCostume _theCostume;
    bool BossLocked = false;
    Levels LeadsTo = Levels::None;
    Levels Unlocks = Levels::None;

    // Whether the door refuses the way on (see the kinds above).
    bool Locked() const;
    void SetupDoor();
    void SetupCostumeDoor();
    void OpenCostumeDoor();
    void DoSoldOutThing();
    void Open();
    // Whether using the door now leaves the scene: only then is the wizard held
    // still for the way out. Every other use leaves him free to move.
    bool LeadsAway() const;
    void CheckForTutorialFinished();
    // The boss of the scene died: the lock goes and the level behind opens.
    void BossUnlock();
    int timesOpened() const { return _opened; }
    qm::GameObject* lockSign() const { return _lock.get(); }

    void Start() override { SetupDoor(); }
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool IsPlayer(qm::Collider2D* other) const;
    bool _alreadyOpening = false;
    qm::Ref<qm::GameObject> _lock;
    int _opened = 0;
};
