/*
 * Lets the player drag the touch buttons about and keeps the layout that results. A pressed
 * MoveableButton hands its rect to the controller, which holds it in _selectedButton; MoveButton,
 * run from Update, then places that rect under the pointer until the release clears it. Nothing is
 * written during the drag: ExitEditMode saves the positions the rects have by then, and
 * LoadPositions puts them back when a controller is enabled. EditModeActive gates the press,
 * release and move steps.
 */
#include "game/player/ChangeButtonSizeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/player/InGameInputController.h"
#include "game/ui/PauseController.h"

// Static, so code with no reference to the editor can ask: InGameInputController reads it to hold
// back the pause menu and the door, and to keep the touch buttons visible.
bool ChangeButtonSizeController::EditModeActive = false;

namespace {

// A new run starts outside the editor.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset(
    "the touch-layout editor's mode", [] { ChangeButtonSizeController::EditModeActive = false; });

// Each axis is tested by itself and the limit is inclusive: an offset of (4000, -4000) passes,
// (4001, 0) does not, nor does a NaN or an infinity.
bool Usable(const ButtonPositionData::Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) &&
           std::fabs(v.x) <= ChangeButtonSizeController::MaxStoredOffset &&
           std::fabs(v.y) <= ChangeButtonSizeController::MaxStoredOffset;
}

qm::GameObject* DoorButtonObject(const qm::Ref<qm::UIRect>& open) {
    return open ? open->gameObject() : nullptr;
}

} // namespace

// The flag is static and outlives this object; left true, it would go on blocking the pause menu
// and the door button.
void ChangeButtonSizeController::OnDestroy() {
    // A level change in the middle of editing leaves nothing behind.
    if (EditModeActive) EditModeActive = false;
}

// A button that is not set reads as (0, 0), and that is what SavePositions stores for it;
// ApplyPositions skips it again on the way back.
ButtonPositionData ChangeButtonSizeController::CurrentPositions() const {
    auto at = [](const qm::Ref<qm::UIRect>& r) { return r ? r->anchoredPosition : qm::Vec2{}; };
    return ButtonPositionData(at(OpenButton), at(LeftButton), at(RightButton), at(ShootButton),
                              at(JumpButton));
}

// All or nothing: the record is read into a local copy and all five positions are checked before a
// button moves, so one bad entry leaves the whole scene layout as it was.
void ChangeButtonSizeController::LoadPositions() {
    qm::KeyValueStore& store = qm::Store();
    if (!store.HasKey(PPKey)) return;
    ButtonPositionData data = CurrentPositions();
    std::string error;
    if (!qm::FromJson(store.GetString(PPKey), data, &error)) {
        qm::Log::Error("The stored touch-button layout \"" + PPKey + "\" cannot be read (" + error +
                       "); the scene's layout stays");
        return;
    }
    for (const ButtonPositionData::Vector2* v :
         {&data.OpenButtonPos, &data.LeftButtonPos, &data.RightButtonPos, &data.ShootButtonPos,
          &data.JumpButtonPos})
        if (!Usable(*v)) {
            qm::Log::Error("The stored touch-button layout \"" + PPKey +
                           "\" puts a button off the screen; the scene's layout stays");
            return;
        }
    ApplyPositions(data);
}

void ChangeButtonSizeController::SavePositions() {
    qm::Store().SetString(PPKey, qm::ToJson(CurrentPositions()));
}

void ChangeButtonSizeController::ApplyPositions(const ButtonPositionData& data) {
    auto put = [](const qm::Ref<qm::UIRect>& r, const ButtonPositionData::Vector2& v) {
        if (qm::UIRect* rect = r.get()) rect->anchoredPosition = v;
    };
    put(OpenButton, data.OpenButtonPos);
    put(LeftButton, data.LeftButtonPos);
    put(RightButton, data.RightButtonPos);
    put(ShootButton, data.ShootButtonPos);
    put(JumpButton, data.JumpButtonPos);
}

void ChangeButtonSizeController::EnableEditMode() {
    if (qm::GameObject* door = DoorButtonObject(OpenButton)) {
        // Read before the button is switched on, or the door's own state would be lost;
        // ExitEditMode restores it.
        _openDoorWasActive = door->activeInHierarchy();
        door->SetActive(true);
    }
    for (const qm::Ref<qm::UIImage>& bg : ButtonBGs)
        if (qm::UIImage* img = bg.get()) img->color = EditModeColor;
    if (qm::GameObject* i = Instructions.get()) i->SetActive(true);
    PauseController::Pause();
    EditModeActive = true;
}

void ChangeButtonSizeController::ExitEditMode() {
    // Clears the alpha alone, which hides the backgrounds; EnableEditMode sets the whole colour
    // again.
    for (const qm::Ref<qm::UIImage>& bg : ButtonBGs)
        if (qm::UIImage* img = bg.get()) img->color.a = 0;
    SavePositions();
    if (qm::GameObject* i = Instructions.get()) i->SetActive(false);
    PauseController::Resume();
    EditModeActive = false;
    // ButtonUp ignores releases outside edit mode, so a button still held now would otherwise stay
    // selected when the editor next opens.
    _selectedButton = nullptr;
    if (qm::GameObject* door = DoorButtonObject(OpenButton)) door->SetActive(_openDoorWasActive);
}

void ChangeButtonSizeController::ApplyDefaults() {
    // The defaults must be in place first, because ExitEditMode stores whatever positions the
    // buttons have.
    ApplyPositions(DefaultButtonPositions);
    ExitEditMode();
}

void ChangeButtonSizeController::ButtonDown(qm::UIRect* rect) {
    if (EditModeActive) _selectedButton = rect;
}

void ChangeButtonSizeController::ButtonUp() {
    if (EditModeActive) _selectedButton = nullptr;
}

void ChangeButtonSizeController::MoveButton() {
    if (!EditModeActive) return;
    qm::UIRect* button = _selectedButton.get();
    qm::InputSystem* input = qm::InputSystem::Current();
    if (!button || !input) return;
    qm::Vec2 p{0, 0};
    if (input->DevicePresent(qm::DeviceKind::Touchscreen) && !input->Touches().empty())
        p = {input->Touches().front().x, input->Touches().front().y};
    // A point at the origin counts as no touch, and the mouse is read instead.
    if (p.x * p.x + p.y * p.y < 1e-10f && input->DevicePresent(qm::DeviceKind::Keyboard) &&
        input->DevicePresent(qm::DeviceKind::Mouse))
        p = {input->ReadControl("<Mouse>/position/x"), input->ReadControl("<Mouse>/position/y")};
    // The point as the button's anchored position: the offset of its centre from its
    // anchor in canvas units, kept on the screen.
    qm::Transform* up = button->transform().parent();
    qm::UIRect* parent = up ? up->gameObject()->GetComponent<qm::UIRect>() : nullptr;
    qm::Canvas* canvas = button->canvas();
    if (!parent || !canvas) return;
    SDL_FRect area = parent->ScreenRect();
    // A pointer outside the parent's rect is pulled to its nearest edge.
    p.x = std::clamp(p.x, area.x, area.x + area.w);
    p.y = std::clamp(p.y, area.y, area.y + area.h);
    float k = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
    float ax = area.x + button->anchorMin.x * area.w;
    // Screen y grows downwards and anchored y upwards, hence the 1 - anchorMin.y here and the
    // reversed subtraction below. With a 1920x1080 parent at the origin, anchorMin (1, 0) and
    // scale 2, the anchor is at (1920, 1080), and a pointer at (1720, 980) gives (-100, 50).
    float ay = area.y + (1 - button->anchorMin.y) * area.h;
    button->anchoredPosition = {(p.x - ax) / k, (ay - p.y) / k};
}

// The member has the same name as its class, so the type needs the leading :: here.
void MoveableButton::OnDown() {
    if (::ChangeButtonSizeController* c = ChangeButtonSizeController.get()) c->ButtonDown(Button.get());
}

void MoveableButton::OnUp() {
    if (::ChangeButtonSizeController* c = ChangeButtonSizeController.get()) c->ButtonUp();
}
