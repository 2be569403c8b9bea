/*
 * Runs a door from the wizard's step into its trigger to the way out. Trigger events keep a count
 * of what is inside; from it Update claims or gives up the wizard's single m_closestDoor slot, and
 * ShowPrompt picks the picture over the door. Open branches on the kind flags in a fixed order,
 * and LeadsAway has to answer as Open will act, since each works out the way on by itself.
 * _alreadyOpening bars a second use and stays set once a way out has begun; the branches that keep
 * the wizard in the scene clear it.
 */
#include "game/level/Door.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ControlNames.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/npc/UpgradeShopController.h"
#include "game/player/ControlBindings.h"
#include "game/player/InGameInputController.h"
#include "game/player/PlayerControlls.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/InGameStatsController.h"
#include "game/ui/LevelTally.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "game/ui/WorldLabel.h"

void Door::VisitFields(qm::FieldVisitor& v) {
    v.Field("SpeedRunType", SpeedRunType, kSpeedRunTypeNames);
    v.Field("SpeedrunDoor", SpeedrunDoor);
    v.Field("Costume", Costume);
    v.Field("Merchant", Merchant);
    v.Field("HealthPotion", HealthPotion);
    v.Field("DamagePotion", DamagePotion);
    v.Field("UpgradeShopExit", UpgradeShopExit);
    v.Field("SecretWordEntry", SecretWordEntry);
    v.Field("CostumeIndex", CostumeIndex);
    v.Field("BossLocked", BossLocked);
    v.Field("LeadsTo", LeadsTo, kLevelNames);
    v.Field("Unlocks", Unlocks, kLevelNames);
    v.Field("LockedUntil", LockedUntil, kLevelNames);
}

// BossLocked has no part in this answer, so a caller that must refuse a boss's door as well tests
// both.
bool Door::Locked() const {
    if (SpeedrunDoor || Costume || Merchant || HealthPotion || DamagePotion || SecretWordEntry) return false;
    // During a run the unlocked levels are not asked: a door with a level in Unlocks is open and
    // one with None is shut, even if it leads to the shop or the museum.
    if (SpeedrunManager::SpeedRunActive) return Unlocks == Levels::None;
    if (LeadsTo == Levels::Shop || LeadsTo == Levels::Museum) return false; // always open
    LevelManager* levels = LevelManager::Instance.get();
    // Without a level manager the door counts as locked. LockedUntil is a second condition on top
    // of LeadsTo: with LeadsTo unlocked and LockedUntil at a level still locked, the door stays
    // shut.
    if (!levels || !levels->IsLevelUnlocked(LeadsTo)) return true;
    return LockedUntil != Levels::None && !levels->IsLevelUnlocked(LockedUntil);
}

// The merchant, potion and secret-word kinds return before the search, so they need no DoorLock
// child; a speed-run door does go on to it. The sign is set from the state at this moment, and
// within this class only BossUnlock changes it later.
void Door::SetupDoor() {
    if (Merchant || HealthPotion || DamagePotion || SecretWordEntry) return;
    if (Costume) {
        SetupCostumeDoor();
        return;
    }
    qm::Transform* sign = transform().Find("DoorLock");
    if (!sign) {
        qm::Log::Error("Door \"" + gameObject()->name() + "\" has no child named DoorLock");
        return;
    }
    _lock = sign->gameObject();
    _lock->SetActive(Locked() || BossLocked);
}

bool Door::IsPlayer(qm::Collider2D* other) const {
    if (!other) return false;
    qm::GameObject* go = other->bodyObject();
    return go->CompareTag("Player");
}

void Door::OnTriggerEnter(qm::Collider2D* other) {
    if (!IsPlayer(other)) return;
    // A count and not a flag: if two colliders of the wizard are inside and one leaves, 2 becomes
    // 1 and the door is still in reach. Calling Update here shows the change without waiting for
    // the next frame.
    ++_playersInside;
    Update();
}

void Door::OnTriggerExit(qm::Collider2D* other) {
    if (!IsPlayer(other)) return;
    // Held at zero, because an exit without its enter would leave -1, and the next enter would
    // then bring the count only to 0, out of reach.
    _playersInside = std::max(0, _playersInside - 1);
    Update();
}

// Every frame, so that a lock opening, a boss falling or a second door whose
// doorway overlaps this one's all show at once.
void Door::Update() {
    bool usable = inReach() && !Locked();
    if (auto* a = gameObject()->GetComponent<qm::Animator>()) a->SetBool("Near", usable);
    WizardController* w = WizardController::Instance.get();
    InGameInputController* ui = InGameInputController::Instance.get();
    if (w) {
        Door* closest = w->m_closestDoor.get();
        // The slot is taken only when it is empty or its holder is out of reach, so of two
        // overlapping doors the first keeps it and they do not swap it every frame. When the
        // holder gives it up, the other claims it in its own Update.
        if (usable && closest != this && (!closest || !closest->inReach())) {
            w->m_closestDoor = this;
            if (ui) ui->ActivateDoorButton();
        } else if (!usable && closest == this) {
            w->m_closestDoor = nullptr;
            if (ui) ui->DissableDoorButton();
        }
    }
    ShowPrompt();
}

std::string Door::UseKeyName() {
    std::string path = ControlBindings::Path("Use", qm::DeviceKind::Keyboard);
    return path.empty() ? "E" : qm::ControlDisplayName(path);
}

std::string Door::UsePadButtonName(SDL_GameControllerType pad) {
    std::string path = ControlBindings::Path("Use", qm::DeviceKind::Gamepad);
    // The fallback path must match the one in PadPicture, or an unbound action would show one
    // button's picture with another's name.
    return qm::ControlDisplayName(path.empty() ? "<Gamepad>/buttonNorth" : path, pad);
}

namespace {
SDL_GameControllerType PadInUse() {
    qm::InputSystem* input = qm::InputSystem::Current();
    return input ? input->GamepadType() : SDL_CONTROLLER_TYPE_UNKNOWN;
}

// The prompt's picture for the pad's use button, and whether its name is written over it:
// a PlayStation pad's face button shows its shape, another pad's face button its letter on
// the round cap, and any other control its name on the key cap.
std::pair<std::string, bool> PadPicture(SDL_GameControllerType pad) {
    std::string path = ControlBindings::Path("Use", qm::DeviceKind::Gamepad);
    if (path.empty()) path = "<Gamepad>/buttonNorth";
    // The prefix test sorts out face buttons: "<Gamepad>/buttonNorth" passes, while a shoulder or
    // trigger path gets the key cap with its name written on it.
    if (path.rfind("<Gamepad>/button", 0) != 0) return {"key", true};
    if (qm::PadLabelsFor(pad) != qm::PadLabels::PlayStation) return {"button", true};
    std::string shape = qm::ControlDisplayName(path, pad);
    for (char& c : shape)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lowered name is the frame's name in the sheet, so "Triangle" asks for the frame
    // "triangle".
    return {shape, false};
}
} // namespace

void Door::ShowPrompt() {
    std::string shown;
    if (inReach()) {
        if (Locked() || BossLocked) {
            shown = "lock";
        } else {
            switch (InGameInputController::DeviceInUse()) {
            case qm::DeviceKind::Touchscreen:
                shown = "touch";
                break;
            case qm::DeviceKind::Gamepad:
                shown = "pad " + UsePadButtonName(PadInUse());
                break;
            default:
                shown = "key " + UseKeyName();
                break;
            }
        }
    }
    // The text stands for the whole state of the prompt, so sprites and labels are touched only
    // when it changes. A rebound key alters the name inside the text and so redraws the prompt.
    if (shown == _promptShown) return;
    // Stored before the prompt object is looked for, so promptShown() is right even for a door
    // that has none.
    _promptShown = shown;
    qm::GameObject* prompt = Prompt.get();
    if (!prompt) return;
    prompt->SetActive(!shown.empty());
    if (shown.empty()) return;
    const qm::Sprite* picture = nullptr;
    bool named = false;
    if (shown == "lock") {
        picture = qm::Resources::LoadSpriteSheet("Items/door_lock").Find("1");
    } else if (shown == "touch") {
        picture = qm::Resources::LoadSpriteSheet("UI/touch_buttons").Find("door");
    } else if (shown.rfind("pad ", 0) == 0) {
        auto [frame, withName] = PadPicture(PadInUse());
        picture = qm::Resources::LoadSpriteSheet("UI/door_prompt").Find(frame);
        named = withName;
    } else {
        picture = qm::Resources::LoadSpriteSheet("UI/door_prompt").Find("key");
        named = true;
    }
    // A frame that is not in its sheet leaves the earlier picture in place.
    if (qm::SpriteRenderer* r = PromptPicture.get())
        if (picture) r->SetSprite(*picture);
    if (WorldLabel* key = PromptKey.get()) {
        // Cuts at the first space only, so a name with spaces stays whole: "key Left Shift" gives
        // "Left Shift".
        key->text = named ? shown.substr(shown.find(' ') + 1) : "";
        key->gameObject()->SetActive(named);
    }
}

void Door::CheckForTutorialFinished() {
    // Goes by the scene being left, so Open calls it while that scene is still the active one.
    if (world().activeSceneName() == "W01L01") GameDatamanager::TutorialFinished();
}

void Door::BossUnlock() {
    if (_lock) _lock->SetActive(false);
    BossLocked = false;
    if (LevelManager* levels = LevelManager::Instance.get()) levels->UnlockLevel(Unlocks);
}

// Called at the start and again after each use of the door, so that the price and coin go once the
// costume is owned. Without a roster the door keeps its labels as they are.
void Door::SetupCostumeDoor() {
    WizardManager* roster = WizardManager::Instance.get();
    if (!roster) return;
    _theCostume = roster->GetCostume(CostumeIndex);
    if (qm::SpriteRenderer* r = CostumeSprite.get())
        r->SetSprite(qm::Resources::LoadSpriteSheet(_theCostume.ShopSprite).Find("1"));
    if (WorldLabel* t = CostumeCostText.get()) t->text = std::to_string(_theCostume.Cost);
    if (WorldLabel* t = CostumeHealthText.get()) t->text = "+ " + std::to_string(_theCostume.Health);
    if (WorldLabel* t = CostumePowerText.get()) t->text = "+ " + std::to_string(_theCostume.Damage);
    if (roster->CostumeUnlocked(CostumeIndex) || _theCostume.Cost == 0) {
        if (WorldLabel* t = CostumeCostText.get()) t->gameObject()->SetActive(false);
        if (qm::GameObject* coin = SpinningCoin.get()) coin->SetActive(false);
    }
}

void Door::OpenCostumeDoor() {
    WizardManager* roster = WizardManager::Instance.get();
    if (!roster) return;
    // A costume already owned skips the payment and is simply put on again. When the coins do not
    // suffice, nothing is spent or changed and the labels are refreshed.
    if (!roster->CostumeUnlocked(CostumeIndex)) {
        if (!GameDatamanager::CanAfford(_theCostume.Cost)) {
            SetupCostumeDoor();
            return;
        }
        GameDatamanager::SpendCoins(_theCostume.Cost);
    }
    // The costume is set before the HUD is updated, because the health and power shown there are
    // read back from the roster.
    roster->SetCostume(CostumeIndex);
    if (WizardController* w = WizardController::Instance.get()) {
        if (::WizardAnimatorController* looks = w->WizardAnimatorController.get()) looks->LoadSpriteSheet();
        w->PlayCostumeChangeParticles();
    }
    if (InGameStatsController* hud = InGameStatsController::Instance.get()) {
        hud->UpdateHealth(roster->GetHealth(), true);
        hud->UpdatePower(roster->GetDamage(), true);
    }
    SFXController::PlaySoundFX(SFXType::ShopBuy, 1);
    SetupCostumeDoor();
}

// The kinds are tested in an order that agrees with Open: the merchant flag wins over the other
// shop kinds, and those never leave the scene. A way to a scene the world lacks counts as not
// leading away.
bool Door::LeadsAway() const {
    if (Merchant) return world().HasScene(NameOfLevel(Levels::UpgradeShop));
    if (SecretWordEntry || HealthPotion || DamagePotion || Costume) return false;
    if (Locked() || BossLocked) return false;
    if (SpeedrunDoor)
        return !SpeedrunManager::SpeedRunActive && world().HasScene(NameOfLevel(Levels::W01L02));
    LevelManager* levels = LevelManager::Instance.get();
    // In a run the door goes to the level it would unlock, not to LeadsTo. Otherwise a shop exit
    // goes to the remembered MerchentLevel, if there is a level manager to ask.
    Levels to = SpeedrunManager::SpeedRunActive
                    ? Unlocks
                    : (UpgradeShopExit && levels ? levels->MerchentLevel : LeadsTo);
    return world().HasScene(NameOfLevel(to));
}

void Door::DoSoldOutThing() {
    WorldLabel* sign = SoldOutCanvas.get();
    if (!sign) return;
    // Ends a fade still running from an earlier use, so that two do not pull the sign both ways. A
    // full showing takes 0.5 s up, 2 s of rest and 0.5 s down, 3 s in all.
    qm::Tween::Kill(sign);
    FadeLabel(*sign, 1, SoldOutFade).OnComplete([sign] {
        FadeLabel(*sign, 0, SoldOutFade).SetDelay(SoldOutHold);
    });
}

void Door::Open() {
    if (_alreadyOpening) return;
    _alreadyOpening = true;
    // Counted before the checks below, so a use that is then refused counts too; a call stopped by
    // the guard above does not.
    ++_opened;
    CameraController* cam = CameraController::Instance.get();
    LevelManager* levels = LevelManager::Instance.get();
    if (Costume && !SecretWordEntry && !HealthPotion && !DamagePotion && !Merchant) {
        OpenCostumeDoor();
        _alreadyOpening = false;
        return;
    }
    if (Merchant) {
        if (!LeadsAway()) {
            qm::Log::Error("Door \"" + gameObject()->name() + "\": the scene UpgradeShop is missing");
            _alreadyOpening = false;
            return;
        }
        // Remembers this scene for the shop's exit door. A scene whose name is no known level
        // leaves the old value standing.
        if (levels)
            if (std::optional<Levels> here = LevelFromName(world().activeSceneName()))
                levels->MerchentLevel = *here;
        if (cam) cam->ExitTransitionAndLoadLevel(Levels::UpgradeShop);
        return;
    }
    if (HealthPotion || DamagePotion) {
        WizardManager* roster = WizardManager::Instance.get();
        UpgradeShopController* shop = UpgradeShopController::Instance.get();
        // The largest value is checked before the shop is asked, so a potion that could raise
        // nothing is not bought. With both flags set the door sells health.
        if (roster && (HealthPotion ? roster->HasMaxHealth() : roster->HasMaxDamage()))
            DoSoldOutThing();
        else if (shop && HealthPotion)
            shop->BuyHealth();
        else if (shop)
            shop->BuyDamage();
        _alreadyOpening = false;
        return;
    }
    if (SecretWordEntry) {
        // The panel pauses the game while the word is typed; its answer lets it go on.
        if (MainUIController* ui = MainUIController::Instance.get()) ui->ShowSecretEntryPanel();
        _alreadyOpening = false;
        return;
    }
    if (SpeedrunDoor) {
        // A run begins in the first world's second level; one that is on already goes nowhere.
        if (LeadsAway()) {
            SpeedrunManager::StartSpeedRun(SpeedRunType);
            SFXController::PlaySoundFX(SFXType::OpenDoor, 1);
            return;
        }
        _alreadyOpening = false;
        return;
    }
    if (Locked() || BossLocked) {
        _alreadyOpening = false;
        return;
    }
    if (!LeadsAway()) {
        // A way to a scene the game lacks would hold the wizard at the door for good.
        qm::Log::Error("Door \"" + gameObject()->name() + "\" leads to a scene that is not in the game");
        _alreadyOpening = false;
        return;
    }
    // A run returns here, before the unlocking, the stored position and the tally of an ordinary
    // exit.
    if (SpeedrunManager::SpeedRunActive) {
        SpeedrunManager::LevelExited();
        if (cam) cam->ExitTransitionAndLoadLevel(Unlocks);
        SFXController::PlaySoundFX(SFXType::OpenDoor, 1);
        return;
    }
    if (levels) {
        levels->UnlockLevel(Unlocks);
        qm::Vec3 p = transform().position();
        levels->SetLastPosition({p.x, p.y});
    }
    CheckForTutorialFinished();
    // Leaving a level by its exit door finishes it: its tally goes up over the transition.
    if (Unlocks != Levels::None)
        if (LevelTally* tally = LevelTally::Instance.get()) tally->Finish();
    // The shop's way out leads back to the scene the wizard came from.
    if (LeadsTo == Levels::Shop) LevelManager::StoreLevelBeforeShop(world().activeSceneIndex());
    // MerchentLevel has to be read for the transition before the next line sets it back to Town;
    // the other way round, the shop's exit would always lead to Town.
    if (cam) cam->ExitTransitionAndLoadLevel(UpgradeShopExit && levels ? levels->MerchentLevel : LeadsTo);
    if (levels) levels->MerchentLevel = Levels::Town;
    PauseController::Pause();
    SFXController::PlaySoundFX(SFXType::OpenDoor, 1);
}
