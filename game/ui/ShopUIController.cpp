/*
 * Keeps the shop's counter and its wardrobe panel in step with the player's coins and the wizard's
 * values, and leads back out to another scene. Start readies the transitions, the values and the
 * highlight; from then on Update hands the input to StepMenuScreen, which calls back into Select
 * and Back. Both upgrade buttons go through Upgrade, which either spends and refreshes or ends in
 * Refused. ShowCurrentValues copies the values to the screen, so it has to run after they change.
 * Once ExitShop sets _leaving, Update takes no more input and the wardrobe no longer opens.
 */
#include "game/ui/ShopUIController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/follow/TransitionManager.h"
#include "engine/input/InputSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/player/GamepadUiButton.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/Levels.h"
#include "game/state/WizardManager.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"
#include "game/ui/PauseController.h"
#include "game/ui/WizardCostumeButtonController.h"

qm::Ref<ShopUIController> ShopUIController::Instance;

void ShopUIController::Awake() {
    Instance = this;
}

namespace {
// The scene's camera runs the screen transitions.
qm::TransitionManager* SceneTransitions(qm::World& w) {
    // The camera's own reference comes first; the whole world is searched only when there is no
    // camera controller or its reference is empty.
    if (CameraController* cam = CameraController::Instance.get())
        if (qm::TransitionManager* t = cam->Transitions.get()) return t;
    return w.FindObjectOfType<qm::TransitionManager>();
}
} // namespace

void ShopUIController::Start() {
    // The shop is no level: nothing in it waits on the pause flag, and it starts unpaused.
    PauseController::Resume();
    // A reference that is already set is kept. It may still be null after this: then no enter
    // transition plays and ExitShop loads the next scene directly.
    if (!Transitions) Transitions = SceneTransitions(world());
    ShowCurrentValues();
    if (qm::GameObject* panel = CostumesPanel.get()) panel->SetActive(false);
    if (qm::TransitionManager* t = Transitions.get()) t->PlayEnter();
    // Come with the keys or a pad, the highlight starts on the counter's first item.
    if (qm::InputSystem* in = qm::InputSystem::Current()) {
        // Empty until some device has been used, and an empty value does not equal Keyboard.
        // Without a pad or the keys _selection stays empty, and the wardrobe then opens and closes
        // without a highlight.
        std::optional<qm::DeviceKind> last = in->LastUsedDevice();
        if (in->DevicePresent(qm::DeviceKind::Gamepad) || last == qm::DeviceKind::Keyboard)
            Select(FirstItem.get());
    }
}

bool ShopUIController::costumesShown() const {
    qm::GameObject* panel = CostumesPanel.get();
    return panel && panel->activeSelf();
}

GamepadUiButton* ShopUIController::selected() const {
    return _selection.get();
}

void ShopUIController::Select(GamepadUiButton* item) {
    SelectMenuItem(Items, item);
    _selection = item;
}

// Each text and picture may be absent and is then skipped. Without a WizardManager the health and
// damage texts go blank and the costume picture stays as it was, but the coins are still shown.
void ShopUIController::ShowCurrentValues() {
    WizardManager* roster = WizardManager::Instance.get();
    const std::string coins = std::to_string(GameDatamanager::GetCoins());
    if (qm::UIText* t = CoinsAmountText.get()) t->text = coins;
    if (qm::UIText* t = WardrobeCoinsText.get()) t->text = coins;
    if (qm::UIText* t = LivesAmountText.get()) t->text = roster ? std::to_string(roster->GetHealth()) : "";
    if (qm::UIText* t = DamageAmountText.get()) t->text = roster ? std::to_string(roster->GetDamage()) : "";
    if (qm::UIImage* picture = CurrentCostume.get(); picture && roster) {
        const int index = roster->GetCostumeIndex();
        // With five pictures the indexes 0 to 4 are shown; -1 or 5 is logged and leaves the old
        // picture standing.
        if (index >= 0 && index < static_cast<int>(WizardPictures.size()))
            picture->sprite = WizardPictures[static_cast<size_t>(index)];
        else
            qm::Log::Error("The shop has no picture of costume " + std::to_string(index));
    }
    PlaceWornMark();
}

void ShopUIController::Upgrade(bool health) {
    WizardManager* roster = WizardManager::Instance.get();
    // Checked before anything is spent, so a missing roster costs no coins; it gets the same
    // answer as too few coins.
    if (!roster || !GameDatamanager::CanAfford(UpgradeCost)) {
        Refused();
        return;
    }
    // At the cap the coins are taken all the same and the value stays; the counter says so
    // with its numbers.
    GameDatamanager::SpendCoins(UpgradeCost);
    if (health)
        roster->IncreaseHealth();
    else
        roster->IncreaseDamage();
    SFXController::PlaySoundFX(SFXType::ShopBuy, 1);
    // Comes last, so that the texts show the coins after the spending and the value after the
    // increase.
    ShowCurrentValues();
}

void ShopUIController::UpgradeLivesClicked() {
    Upgrade(true);
}

void ShopUIController::UpgradeDamageClicked() {
    Upgrade(false);
}

// Too few coins: the coin count gives a small shake and nothing else happens.
void ShopUIController::Refused() {
    qm::UIText* coins = CoinsAmountText.get();
    if (!coins) return;
    // A second refusal can come while the first shake still runs. The old tween is stopped first
    // and the scale put back to 1, or the new shake would start from a half-stretched text.
    qm::Tween::Kill(coins->transform());
    coins->transform().SetLocalScale({1, 1, 1});
    qm::Tween::PunchScale(coins->transform(), {0.25f, 0.25f, 0}, 0.3f, 6, 0.5f);
}

void ShopUIController::ExitShop() {
    // A second press while the exit plays ends here, so the music and the scene load are asked for
    // once.
    if (_leaving) return;
    _leaving = true;
    const int index = LevelManager::LevelBeforeShop();
    qm::World& w = world();
    // The way back sounds like the place it leads to, from the first step out.
    if (index < static_cast<int>(w.sceneList().size()))
        if (std::optional<Levels> level = LevelFromName(w.sceneList()[static_cast<size_t>(index)]))
            if (MusicManager* music = MusicManager::Instance.get()) music->PlaySong(*level);
    qm::TransitionManager* t = Transitions.get();
    if (!t) {
        w.LoadScene(index);
        return;
    }
    // The load waits for the transition. The index is captured by value because the callback may
    // run after this method has returned; the world is held by reference.
    t->PlayExit([&w, index] { w.LoadScene(index); });
}

void ShopUIController::ShowCostumesPanel() {
    qm::GameObject* panel = CostumesPanel.get();
    if (!panel || _leaving) return;
    panel->SetActive(true);
    PlaceWornMark();
    // Only an existing highlight moves to the worn costume, so a player with the mouse does not
    // suddenly get one.
    if (_selection) Select(WornCostumeItem());
}

void ShopUIController::HideCostumesPanel() {
    // A costume may have been bought or chosen in the wardrobe, so the counter's coins and picture
    // are brought up to date before it is seen again.
    ShowCurrentValues();
    if (qm::GameObject* panel = CostumesPanel.get()) panel->SetActive(false);
    if (_selection) Select(CostumesItem.get());
}

// The first button whose Index matches the worn costume wins. With no match, or no roster, the
// first button of the list stands in; an empty list or an empty first reference gives null.
GamepadUiButton* ShopUIController::WornCostumeItem() const {
    WizardManager* roster = WizardManager::Instance.get();
    for (const qm::Ref<WizardCostumeButtonController>& b : CostumeButtons)
        if (b && roster && b->Index == roster->GetCostumeIndex())
            return b->gameObject()->GetComponent<GamepadUiButton>();
    return CostumeButtons.empty() || !CostumeButtons.front()
               ? nullptr
               : CostumeButtons.front()->gameObject()->GetComponent<GamepadUiButton>();
}

// The worn mark goes on the worn costume's card.
void ShopUIController::PlaceWornMark() {
    qm::GameObject* mark = WornMark.get();
    WizardManager* roster = WizardManager::Instance.get();
    // Without a roster the worn costume is unknown, and the mark stays as it was.
    if (!mark || !roster) return;
    for (const qm::Ref<WizardCostumeButtonController>& b : CostumeButtons) {
        if (!b || b->Index != roster->GetCostumeIndex()) continue;
        mark->transform().SetParent(&b->transform(), false);
        mark->SetActive(true);
        return;
    }
    // Reached when no card has the worn index: the mark is hidden rather than left on the previous
    // card.
    mark->SetActive(false);
}

void ShopUIController::Back() {
    if (costumesShown())
        HideCostumesPanel();
    else
        ExitShop();
}

void ShopUIController::Update() {
    qm::InputSystem* in = qm::InputSystem::Current();
    if (!in || _leaving) return;
    // While a text field wants the keyboard, the keys are for typing and must not walk or close
    // the menu.
    if (qm::UISystem::Of(world()).WantsTextInput()) return;
    // The callbacks look at the panel when they are called, so the item offered fits the view open
    // at that moment: the worn costume in the wardrobe, the first item at the counter.
    StepMenuScreen(
        *in, _selection.get(), [this] { return costumesShown() ? WornCostumeItem() : FirstItem.get(); },
        [this](GamepadUiButton* next) { Select(next); }, [this] { Back(); });
}
