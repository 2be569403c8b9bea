#pragma once
// A way out of a scene that the wizard walks into and uses; the kind flags
// choose what using it does. Ordinary doors unlock a level, remember where the
// player left a hub, and lead on through the camera's exit transition; boss-locked
// doors wait for their boss. The costume, potion, merchant, speed-run and
// secret-word kinds act through the shops, the speed run and the menus.
//
// A door is in reach while the wizard is anywhere in its doorway (the trigger
// spans the door's width and more than his height). While he is, its prompt
// over the door shows what opens it on the device in use: the use key's cap
// with its name, the pad's use button as that kind of pad prints it (a letter on
// a round cap, a PlayStation pad's shape, or another control's name on a key
// cap), the door button's own picture on a touch screen, or the padlock when
// the way is shut. Both follow the player's bindings.
#include <SDL.h>

#include <string>

#include "engine/input/Controls.h"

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
    qm::Ref<qm::GameObject> Prompt; // shown over the door while it is in reach
    qm::Ref<qm::SpriteRenderer> PromptPicture;
    qm::Ref<WorldLabel> PromptKey; // the key's name over the key cap
    WizardCostume _theCostume;
    bool BossLocked = false;
    Levels LeadsTo = Levels::None;
    Levels Unlocks = Levels::None;
    // A way into a world that is always open once reached (a world's room) stays shut until
    // this level is unlocked; None: only LeadsTo decides.
    Levels LockedUntil = Levels::None;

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
    bool inReach() const { return _playersInside > 0; }
    // What the prompt shows: "" (hidden), "lock", "touch", "pad " and the pad button's name,
    // or "key " and the key's name.
    const std::string& promptShown() const { return _promptShown; }
    // The name of the keyboard key bound to using doors ("E" by default).
    static std::string UseKeyName();
    // The name of the pad button bound to using doors, as that kind of pad prints it ("Y",
    // "Triangle" or "X" by default).
    static std::string UsePadButtonName(SDL_GameControllerType pad);

    void Start() override { SetupDoor(); }
    void Update() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool IsPlayer(qm::Collider2D* other) const;
    void ShowPrompt();
    bool _alreadyOpening = false;
    qm::Ref<qm::GameObject> _lock;
    int _opened = 0;
    int _playersInside = 0;
    std::string _promptShown;
};
