// The per-scene level UI: the on-screen touch buttons and the door button.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPanelArt.h"
#include "engine/ui/UIRect.h"
#include "game/player/InGameInputController.h"
#include "game/player/TouchButtonLook.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/MenuPrefabs.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/CoinLossLabel.h"
#include "game/ui/InGameStatsController.h"
#include "game/ui/LevelTally.h"
#include "game/ui/LevelTitleCard.h"
#include "game/ui/LevelUISpawner.h"
#include "game/ui/MainUIController.h"

namespace {
// The touch-button sheet holds each button's picture and its pressed frame.
const qm::Sprite* ButtonSprite(const char* name) {
    // Null when the sheet has no such frame, so Button tests both results: without a picture the
    // image keeps no sprite, and without a pressed frame pressedSprite stays as it was.
    return qm::Resources::LoadSpriteSheet("UI/touch_buttons").Find(name);
}

// A touch button: an invisible touch area named for the button, larger than its
// picture, with the layout editor's background behind the picture.
qm::GameObject* Button(qm::World& w, qm::Transform* parent, const char* name, const char* picture,
                       qm::Vec2 anchor, qm::Vec2 position, float size) {
    // The root is the touch area and both children stretch over it, so resizing the root's rect
    // resizes the whole button.
    qm::GameObject* go = w.CreateObject(name, parent);
    auto* rect = go->AddComponent<qm::UIRect>();
    rect->SetAnchor(anchor, {size, size}, position);
    // Alpha 0 hides this image, but unlike the two children's images it keeps its raycastTarget,
    // so a touch lands on the root, which carries the UIButton.
    go->AddComponent<qm::UIImage>()->color = {1, 1, 1, 0};
    qm::GameObject* bg = w.CreateObject("EditBG", &go->transform());
    bg->AddComponent<qm::UIRect>()->SetStretch();
    auto* bgImage = bg->AddComponent<qm::UIImage>();
    bgImage->color = {1, 1, 1, 0};
    bgImage->raycastTarget = false;
    qm::GameObject* pic = w.CreateObject("Picture", &go->transform());
    pic->AddComponent<qm::UIRect>()->SetStretch();
    auto* image = pic->AddComponent<qm::UIImage>();
    if (const qm::Sprite* s = ButtonSprite(picture)) image->sprite = *s;
    image->preserveAspect = true;
    image->color = {1, 1, 1, 0.75f};
    image->raycastTarget = false;
    auto* button = go->AddComponent<qm::UIButton>();
    button->target = pic;
    // The pressed frame is found by name: "jump" looks for "jump_pressed". It shows on the
    // picture, as the root's own image is transparent.
    std::string pressed = picture;
    pressed.append("_pressed");
    if (const qm::Sprite* s = ButtonSprite(pressed.c_str())) button->pressedSprite = *s;
    return go;
}

const qm::Sprite* HudIcon(const char* name) {
    return qm::Resources::LoadSpriteSheet("UI/hud_icons").Find(name);
}

// A square HUD picture that takes no touches. A name missing from the sheet still gives an image,
// only without a sprite, so callers can use the result untested.
qm::UIImage* Icon(qm::World& w, qm::Transform* parent, const char* name, const char* picture, qm::Vec2 anchor,
                  qm::Vec2 position, float size) {
    qm::GameObject* go = w.CreateObject(name, parent);
    go->AddComponent<qm::UIRect>()->SetAnchor(anchor, {size, size}, position);
    auto* image = go->AddComponent<qm::UIImage>();
    if (const qm::Sprite* s = HudIcon(picture)) image->sprite = *s;
    image->raycastTarget = false;
    return image;
}

// The HUD's plates: the outline dark, a dim blue rim and a face of the outline colour a
// little translucent, so the sections and digits on them read over any background.
qm::Sprite HudPlateSprite() {
    qm::PanelColours c;
    c.outline = qm::ui_palette::kInk;
    c.highlight = qm::ui_palette::kNight;
    c.shadow = qm::ui_palette::kInk;
    c.face = qm::ui_palette::kInk;
    c.face.a = 0.8f;
    return qm::MakePanelSprite(c);
}

// Unlike Icon, a plate takes its pivot from the caller, so its position can name a corner from
// which the plate grows.
qm::GameObject* Plate(qm::World& w, qm::Transform* parent, const char* name, const menu::Look& look,
                      qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 position, qm::Vec2 pivot) {
    qm::GameObject* go = w.CreateObject(name, parent);
    go->AddComponent<qm::UIRect>()->SetAnchor(anchor, size, position, pivot);
    auto* image = go->AddComponent<qm::UIImage>();
    look.Frame(*image, HudPlateSprite());
    image->raycastTarget = false;
    return go;
}

// Health and power as rows of ten sections at the top left, the coins at the top right,
// each on a plate drawn before them. The coins' plate ends this far from the right edge,
// clear of the pause button at its largest size.
constexpr float kCoinsRight = 240;
// Creates the HUD's objects and hands the changing ones to InGameStatsController. Siblings are
// made from back to front, so a plate must be created before the icons and text that lie on it.
void BuildHud(qm::GameObject& ui) {
    qm::World& w = ui.world();
    qm::GameObject* hud = w.CreateObject("HUD", &ui.transform());
    hud->AddComponent<qm::UIRect>()->SetStretch();
    auto* stats = hud->AddComponent<InGameStatsController>();
    using S = InGameStatsController;
    // Read from the controller's constants instead of repeated here, so one change there moves the
    // plates, sections and fly points together.
    const float icon = S::kIcon, gap = S::kGap, left = S::kFirstX, top = S::kFirstY, margin = S::kMargin;
    qm::Canvas* canvas = ui.GetComponent<qm::Canvas>();
    const menu::Look look(canvas ? canvas->scaleFactor : 1);
    // Icons are placed by their centres, so the plates' top edge lies half an icon plus the margin
    // above the first row.
    const float plateTop = top + icon / 2 + margin;
    // The width covers one section with its margins, not ten; the height covers both rows, whose
    // centres are one gap apart. With the pivot at the top left, a wider plate grows to the right.
    stats->StatsPlate =
        Plate(w, &hud->transform(), "StatsPlate", look, {0, 1}, {icon + 2 * margin, icon + gap + 2 * margin},
              {left - icon / 2 - margin, plateTop}, {0, 1})
            ->GetComponent<qm::UIRect>();
    // The pivot is the top-right corner, so the plate covers 240 to 472 units from the right edge
    // (kCoinsRight plus its width of 232).
    stats->CoinsPlate = Plate(w, &hud->transform(), "CoinsPlate", look, {1, 1}, {232, icon + 2 * margin},
                              {-kCoinsRight, plateTop}, {1, 1})
                            ->GetComponent<qm::UIRect>();
    for (int k = 0; k < 10; ++k) {
        // Index k counts from the left: k = 0 stands at left, k = 9 at left + 9 * gap. The power
        // row repeats the same x one gap lower, so equal indexes stand under each other.
        stats->HealthSections.push_back(Icon(w, &hud->transform(), "HealthSection", "heart_full", {0, 1},
                                             {left + gap * static_cast<float>(k), top}, icon));
        stats->PowerSections.push_back(Icon(w, &hud->transform(), "PowerSection", "power_orb", {0, 1},
                                            {left + gap * static_cast<float>(k), top - gap}, icon));
    }
    // Sections rest a little below full brightness, so the blink of a new one (to
    // opaque white) shows.
    for (auto* rows : {&stats->HealthSections, &stats->PowerSections})
        for (auto* img : *rows) {
            img->color = {0.82f, 0.82f, 0.82f, 1};
            // All twenty sections exist from the start but hidden, so showing a point means
            // activating a section, not creating one.
            img->gameObject()->SetActive(false);
        }
    auto fly = [&](const char* name, float y) {
        qm::GameObject* go = w.CreateObject(name, &hud->transform());
        auto* r = go->AddComponent<qm::UIRect>();
        r->SetAnchor({0, 1}, {icon, icon}, {left, y});
        return r;
    };
    stats->HealthFlyPoint = fly("HealthFlyPoint", top);
    stats->PowerFlyPoin = fly("PowerFlyPoint", top - gap);
    // The icon's centre is 240 + 196 = 436 units from the right edge. The count's rect, centred at
    // 326 and 160 wide, runs from 406 to 246, so both stay within the plate's 472 to 240.
    Icon(w, &hud->transform(), "CoinIcon", "coin", {1, 1}, {-kCoinsRight - 196, top}, icon);
    qm::GameObject* coins = w.CreateObject("CoinsText", &hud->transform());
    coins->AddComponent<qm::UIRect>()->SetAnchor({1, 1}, {160, 48}, {-kCoinsRight - 86, top});
    auto* text = coins->AddComponent<qm::UIText>();
    text->pixelSize = 48;
    text->alignment = qm::TextAlignment::MiddleLeft;
    stats->CoinsText = text;
    // Under the count, the coins a death took.
    qm::GameObject* loss = w.CreateObject("CoinLoss", &hud->transform());
    auto* lossRect = loss->AddComponent<qm::UIRect>();
    // The same x as the count, one gap lower. The rect and RestPosition both take this value, so
    // the label starts at its place of rest.
    const qm::Vec2 lossAt{-kCoinsRight - 86, top - gap};
    lossRect->SetAnchor({1, 1}, {160, 48}, lossAt);
    auto* lossText = loss->AddComponent<qm::UIText>();
    lossText->pixelSize = 48;
    lossText->alignment = qm::TextAlignment::MiddleLeft;
    auto* lossLabel = loss->AddComponent<CoinLossLabel>();
    lossLabel->Text = lossText;
    lossLabel->Rect = lossRect;
    lossLabel->RestPosition = lossAt;
    stats->CoinLoss = lossLabel;
    // Under the rows, what a potion's new point is for.
    qm::GameObject* caption = Plate(w, &hud->transform(), "Caption", look, {0, 1}, {860, 64},
                                    {left - icon / 2 - margin, top - gap - icon / 2 - margin - 12}, {0, 1});
    qm::GameObject* words = w.CreateObject("CaptionText", &caption->transform());
    words->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 20, 0, 20, 0);
    stats->CaptionText = menu::Label(words, "", 32, qm::ui_palette::kIce, qm::TextAlignment::MiddleLeft);
    stats->Caption = caption;
}
} // namespace

void RegisterUIPrefabs() {
    // A potion's icon flying to the HUD.
    qm::Prefab::Register("UIPowerup", [](qm::GameObject& go) {
        auto* r = go.AddComponent<qm::UIRect>();
        r->SetAnchor({0, 0}, {64, 64});
        auto* image = go.AddComponent<qm::UIImage>();
        image->raycastTarget = false;
        auto* p = go.AddComponent<UiPowerup>();
        p->Image = image;
        // Both pictures are loaded here but the image gets neither, so it has no sprite until one
        // of the two is chosen.
        if (const qm::Sprite* s = HudIcon("heart_full")) p->HealthSprite = *s;
        if (const qm::Sprite* s = HudIcon("power_orb")) p->PowerSprite = *s;
    });
    qm::Prefab::Register("LevelUISpawner", [](qm::GameObject& go) { go.AddComponent<LevelUISpawner>(); });

    qm::Prefab::Register("LevelUI", [](qm::GameObject& go) {
        qm::World& w = go.world();
        auto* canvas = go.AddComponent<qm::Canvas>();
        // The canvas is fitted before BuildHud runs, because the HUD's plates are framed for the
        // scaleFactor read there.
        canvas->FitToScreen();
        go.AddComponent<qm::UIRect>()->SetStretch();
        go.AddComponent<qm::CanvasGroup>();
        auto* controller = go.AddComponent<MainUIController>();

        qm::GameObject* panel = w.CreateObject("TouchButtons", &go.transform());
        panel->AddComponent<qm::UIRect>()->SetStretch();
        panel->AddComponent<qm::CanvasGroup>();
        qm::Transform* p = &panel->transform();
        // Positions are centres: left stands at 40 + 100 = 140 and right at 80 + 300 = 380, so
        // they cover 40 to 240 and 280 to 480 with one pad between them.
        const float size = 200, pad = 40;
        qm::GameObject* left =
            Button(w, p, "MoveLeftButton", "left", {0, 0}, {pad + size / 2, pad + size / 2}, size);
        qm::GameObject* right =
            Button(w, p, "MoveRightButton", "right", {0, 0}, {pad * 2 + size * 1.5f, pad + size / 2}, size);
        qm::GameObject* jump =
            Button(w, p, "JumpButton", "jump", {1, 0}, {-(pad + size / 2), pad + size / 2}, size);
        qm::GameObject* shoot =
            Button(w, p, "ShootButton", "shoot", {1, 0}, {-(pad * 2 + size * 1.5f), pad + size / 2}, size);
        // At 120 wide and centred 100 from both edges, it covers 40 to 160, which leaves 80 units
        // before the coins' plate at 240.
        qm::GameObject* pause = Button(w, p, "PauseButton", "pause", {1, 1}, {-(pad + 60), -(pad + 60)}, 120);
        // In the same column as jump, one pad higher: jump's top is at 240, and the door, centred
        // at 380, begins at 280.
        qm::GameObject* door =
            Button(w, p, "DoorButton", "door", {1, 0}, {-(pad + size / 2), pad * 2 + size * 1.5f}, size);

        // The player's size for every button.
        auto* look = panel->AddComponent<TouchButtonLook>();
        // A new touch button must join this list too, or TouchButtonLook won't have its rect.
        for (qm::GameObject* b : {left, right, jump, shoot, pause, door})
            look->Buttons.push_back(b->GetComponent<qm::UIRect>());

        BuildHud(go);
        w.CreateObject("LevelTitle", &go.transform())->AddComponent<LevelTitleCard>();
        w.CreateObject("LevelTally", &go.transform())->AddComponent<LevelTally>();
        auto* input = go.AddComponent<InGameInputController>();
        input->DoorButton = door;
        input->TouchButtons = panel;
        // Jump and shoot act the moment the finger lands; pause and door on release.
        jump->GetComponent<qm::UIButton>()->onPointerDown.Add(&go, [input] { input->Jump(); });
        shoot->GetComponent<qm::UIButton>()->onPointerDown.Add(&go, [input] { input->Shoot(); });
        pause->GetComponent<qm::UIButton>()->onClick.Add(&go, [input] { input->Pause(); });
        door->GetComponent<qm::UIButton>()->onClick.Add(&go, [input] { input->OpenDoor(); });

        // Comes after the buttons because the list needs them made. Pause is the one button not
        // listed by itself, though it is a child of the panel, which is.
        BuildInGameMenus(go, *controller, {panel, door, left, right, shoot, jump});
    });
}
