// The front of the game: the splash screen with the studio's logo and the privacy
// notice, the title with the game's name, its prompt and the enemies sent across it,
// and the weather of the title's moor (rain and lightning).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPanelArt.h"
#include "engine/ui/UIRect.h"
#include "game/prefabs/FrontPrefabs.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/LightningFlash.h"
#include "game/scenery/RainFall.h"
#include "game/ui/SplashScreenHandler.h"
#include "game/ui/TitleSceneSpawner.h"
#include "game/ui/TitleUIController.h"

namespace pal = qm::ui_palette;

namespace {

const char* const kPrivacyText =
    "Quillmoor keeps your progress on this device: the levels you have opened, your coins, "
    "costumes and settings, in one save file.\n\n"
    "It also notes a few moments of play (where the wizard fell, which enemies he beat, which "
    "costume he put on), with no name, account or contact of yours. These notes stay on this "
    "device unless you turn sending on.\n\n"
    "Nothing else is collected, and nothing is shared.";

} // namespace

qm::GameObject* FrontRect(qm::GameObject* parent, const char* name, qm::Vec2 anchor, qm::Vec2 size,
                          qm::Vec2 pos) {
    qm::GameObject* go = parent->world().CreateObject(name, &parent->transform());
    go->AddComponent<qm::UIRect>()->SetAnchor(anchor, size, pos);
    return go;
}

qm::UIText* FrontText(qm::GameObject* parent, const char* name, const std::string& text, int px,
                      qm::Color color, qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos,
                      qm::TextAlignment align) {
    auto* t = FrontRect(parent, name, anchor, size, pos)->AddComponent<qm::UIText>();
    t->text = text;
    t->pixelSize = px;
    t->color = color;
    t->alignment = align;
    return t;
}

float FrontBorderScale(const qm::Canvas& canvas) {
    float k = canvas.scaleFactor > 0 ? canvas.scaleFactor : 1;
    return std::max(1.f, std::round(4 * k)) / k;
}

qm::UIButton* FrontButton(qm::GameObject* parent, const char* name, const std::string& label, qm::Vec2 anchor,
                          qm::Vec2 size, qm::Vec2 pos, float borderScale, bool chosen) {
    qm::GameObject* go = FrontRect(parent, name, anchor, size, pos);
    auto* image = go->AddComponent<qm::UIImage>();
    qm::UseFrame(*image, qm::ButtonSprite(false));
    image->borderScale = borderScale;
    auto* b = go->AddComponent<qm::UIButton>();
    b->pressedSprite = qm::ButtonSprite(true);
    FrontText(go, "Label", label, 44, pal::kInk, {0.5f, 0.5f}, size, {0, 0});
    if (chosen) {
        // The one button keys and pads press: framed in gold, as a chosen menu item.
        qm::PanelColours gold;
        gold.outline = pal::kInk;
        gold.highlight = pal::kGold;
        gold.shadow = pal::kGold;
        gold.face = {0, 0, 0, 0};
        qm::GameObject* h = go->world().CreateObject("Highlight", &go->transform());
        h->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, -12, -12, -12, -12);
        auto* frame = h->AddComponent<qm::UIImage>();
        qm::UseFrame(*frame, qm::MakePanelSprite(gold));
        frame->borderScale = borderScale;
        frame->fillCenter = false;
        frame->raycastTarget = false;
    }
    return b;
}

void RegisterFrontPrefabs() {
    // The splash screen: the studio's logo in the middle of the view, and the privacy
    // notice on a canvas over the closed screen (above the transition's cover).
    qm::Prefab::Register("SplashScreen", [](qm::GameObject& go) {
        qm::World& w = go.world();
        auto* handler = go.AddComponent<SplashScreenHandler>();
        qm::GameObject* logo = w.CreateObject("StudioLogo", &go.transform());
        auto* sprite = logo->AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Foreground";
        auto* animator = logo->AddComponent<qm::Animator>();
        animator->graph = "StudioLogo";
        handler->SplashAnimator = animator;

        qm::GameObject* popup = w.CreateObject("PrivacyPopup", &go.transform());
        auto* canvas = popup->AddComponent<qm::Canvas>();
        canvas->FitToScreen();
        canvas->sortingOrder = 1100;
        popup->AddComponent<qm::UIRect>()->SetStretch();
        const float border = FrontBorderScale(*canvas);
        qm::GameObject* dim = w.CreateObject("Backdrop", &popup->transform());
        dim->AddComponent<qm::UIRect>()->SetStretch();
        dim->AddComponent<qm::UIImage>()->color = {pal::kInk.r, pal::kInk.g, pal::kInk.b, 1};
        qm::GameObject* panel = FrontRect(popup, "PrivacyPanel", {0.5f, 0.5f}, {1280, 800}, {0, 0});
        auto* frame = panel->AddComponent<qm::UIImage>();
        qm::UseFrame(*frame, qm::MenuPanelSprite());
        frame->borderScale = border;
        FrontText(panel, "Title", "YOUR PRIVACY", 64, pal::kGold, {0.5f, 1}, {1100, 90}, {0, -80});
        qm::UIText* body = FrontText(panel, "PrivacyText", kPrivacyText, 36, pal::kIce, {0.5f, 0.5f},
                                     {1120, 460}, {0, 10}, qm::TextAlignment::UpperLeft);
        body->wordWrap = true;
        qm::UIButton* ok =
            FrontButton(panel, "PrivacyButton", "OK", {0.5f, 0}, {320, 100}, {0, 100}, border, true);
        ok->onClick.Add(&go, [handler] { handler->StartFromPrivacy(); });
        popup->SetActive(false);
        handler->PrivacyPopup = popup;
    });

    // The title: the game's name over the moor, a prompt under it, and the controller that
    // moves on to where the player left off.
    qm::Prefab::Register("TitleScreen", [](qm::GameObject& go) {
        qm::World& w = go.world();
        auto* controller = go.AddComponent<TitleUIController>();
        qm::GameObject* name = w.CreateObject("TitleLogo", &go.transform());
        auto* sprite = name->AddComponent<qm::SpriteRenderer>();
        sprite->sortingLayer = "Foreground";
        if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet("UI/title_logo").Find("name"))
            sprite->SetSprite(*s);

        qm::GameObject* ui = w.CreateObject("TitleUI", &go.transform());
        auto* canvas = ui->AddComponent<qm::Canvas>();
        canvas->FitToScreen();
        ui->AddComponent<qm::UIRect>()->SetStretch();
        qm::GameObject* plate = FrontRect(ui, "PromptPlate", {0.5f, 0}, {760, 96}, {0, 96});
        auto* plateImage = plate->AddComponent<qm::UIImage>();
        plateImage->color = {pal::kInk.r, pal::kInk.g, pal::kInk.b, 0.7f};
        plateImage->raycastTarget = false;
        controller->PromptText =
            FrontText(plate, "Prompt", "Press any key", 48, pal::kIce, {0.5f, 0.5f}, {760, 96}, {0, 0});
    });

    // Where the title's enemies come from: the moor's walkers.
    qm::Prefab::Register("TitleSceneSpawner", [](qm::GameObject& go) {
        auto* s = go.AddComponent<TitleSceneSpawner>();
        for (const char* name : {"Slime", "Skeleton", "BigZombie"})
            s->EnemyPrefabs.emplace_back(name);
    });

    // Rain over the whole view, in front of the background layers and behind the play.
    qm::Prefab::Register("Rain", [](qm::GameObject& go) {
        auto* rain = go.AddComponent<RainFall>();
        rain->sortingLayer = "Background";
        rain->sortingOrder = 20;
    });

    // Lightning over the moor: a bolt that strikes somewhere along the sky near the object.
    qm::Prefab::Register("Lightning", [](qm::GameObject& go) {
        auto* flash = go.AddComponent<LightningFlash>();
        qm::GameObject* bolt = go.world().CreateObject("Bolt", &go.transform());
        auto* sprite = bolt->AddComponent<qm::SpriteRenderer>();
        // In front of the farthest layer (the sky, drawn first at the same order), behind the rest.
        sprite->sortingLayer = "Background";
        sprite->sortingOrder = 0;
        flash->Bolt = sprite;
        // The sky's glow: a pale wash over the far sky while the bolt shows.
        qm::GameObject* glow = go.world().CreateObject("SkyGlow", &go.transform());
        auto* wash = glow->AddComponent<qm::SpriteRenderer>();
        wash->sortingLayer = "Background";
        wash->sortingOrder = 0;
        const uint8_t white[4] = {255, 255, 255, 255};
        wash->SetSprite(qm::Sprite::FromTexture(qm::Texture::FromRGBA(1, 1, white, "sky glow")));
        wash->color = {0.8f, 0.86f, 0.99f, 0.3f};                // #cbdbfc, faint
        glow->transform().SetLocalScale({16 * 120, 16 * 40, 1}); // 120 x 40 units: any view's sky
        flash->SkyGlow = wash;
    });
}
