// The per-scene level UI: the on-screen touch buttons and the door button.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/player/InGameInputController.h"
#include "game/prefabs/Prefabs.h"

namespace {
// The touch-button sheet holds each button's picture and its pressed frame.
const qm::Sprite* ButtonSprite(const char* name) {
    return qm::Resources::LoadSpriteSheet("UI/touch_buttons").Find(name);
}

qm::GameObject* Button(qm::World& w, qm::Transform* parent, const char* name, const char* picture,
                       qm::Vec2 anchor, qm::Vec2 position, float size) {
    qm::GameObject* go = w.CreateObject(name, parent);
    auto* rect = go->AddComponent<qm::UIRect>();
    // Touch areas are larger than their pictures.
    rect->SetAnchor(anchor, {size, size}, position);
    auto* image = go->AddComponent<qm::UIImage>();
    if (const qm::Sprite* s = ButtonSprite(picture)) image->sprite = *s;
    image->preserveAspect = true;
    image->color = {1, 1, 1, 0.75f};
    auto* button = go->AddComponent<qm::UIButton>();
    if (const qm::Sprite* s = ButtonSprite((std::string(picture) + "_pressed").c_str()))
        button->pressedSprite = *s;
    return go;
}
} // namespace

void RegisterUIPrefabs() {
    qm::Prefab::Register("LevelUI", [](qm::GameObject& go) {
        qm::World& w = go.world();
        auto* canvas = go.AddComponent<qm::Canvas>();
        canvas->FitToScreen();
        go.AddComponent<qm::UIRect>()->SetStretch();

        qm::GameObject* panel = w.CreateObject("TouchButtons", &go.transform());
        panel->AddComponent<qm::UIRect>()->SetStretch();
        panel->AddComponent<qm::CanvasGroup>();
        qm::Transform* p = &panel->transform();
        const float size = 200, pad = 40;
        Button(w, p, "MoveLeftButton", "left", {0, 0}, {pad + size / 2, pad + size / 2}, size);
        Button(w, p, "MoveRightButton", "right", {0, 0}, {pad * 2 + size * 1.5f, pad + size / 2}, size);
        qm::GameObject* jump =
            Button(w, p, "JumpButton", "jump", {1, 0}, {-(pad + size / 2), pad + size / 2}, size);
        qm::GameObject* shoot =
            Button(w, p, "ShootButton", "shoot", {1, 0}, {-(pad * 2 + size * 1.5f), pad + size / 2}, size);
        qm::GameObject* pause = Button(w, p, "PauseButton", "pause", {1, 1}, {-(pad + 60), -(pad + 60)}, 120);
        qm::GameObject* door =
            Button(w, p, "DoorButton", "door", {1, 0}, {-(pad + size / 2), pad * 2 + size * 1.5f}, size);

        auto* input = go.AddComponent<InGameInputController>();
        input->DoorButton = door;
        input->TouchButtons = panel;
        // Jump and shoot act the moment the finger lands; pause and door on release.
        jump->GetComponent<qm::UIButton>()->onPointerDown.Add(&go, [input] { input->Jump(); });
        shoot->GetComponent<qm::UIButton>()->onPointerDown.Add(&go, [input] { input->Shoot(); });
        pause->GetComponent<qm::UIButton>()->onClick.Add(&go, [input] { input->Pause(); });
        door->GetComponent<qm::UIButton>()->onClick.Add(&go, [input] { input->OpenDoor(); });
    });
}
