// The front of the game: the splash screen with the studio's logo and the privacy
// notice, the title with the game's name, its prompt and the enemies sent across it,
// and the weather of the title's moor (rain and lightning).
#include <string>
#include <vector>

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
#include "engine/ui/UIRect.h"
#include "engine/ui/UIToggle.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/LightningFlash.h"
#include "game/scenery/RainFall.h"
#include "game/services/AnalyticsManager.h"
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
    "device unless you turn sending on below.\n\n"
    "Nothing else is collected, and nothing else is shared.";

} // namespace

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
        const menu::Look look(canvas->scaleFactor);
        qm::GameObject* dim = menu::Stretch(popup, "Backdrop");
        dim->AddComponent<qm::UIImage>()->color = pal::kInk;
        qm::GameObject* panel = menu::Panel(look, popup, "PrivacyPanel", {1280, 940});
        menu::TextAt(panel, "Title", "YOUR PRIVACY", 64, pal::kGold, {0.5f, 1}, {1100, 90}, {0, -80});
        qm::UIText* body = menu::TextAt(panel, "PrivacyText", kPrivacyText, 36, pal::kIce, {0.5f, 1},
                                        {1120, 450}, {0, -395}, qm::TextAlignment::UpperLeft);
        body->wordWrap = true;
        // The choice to send the notes: off until the player turns it on here (or later on the pause
        // menu's privacy page). Its row and OK are the notice's items, OK framed at first.
        std::vector<qm::Ref<GamepadUiButton>> items;
        qm::GameObject* row = menu::Rect(panel, "SendStatisticsRow", {0.5f, 0}, {1000, 110}, {0, 240});
        menu::TextAt(row, "Name", "Send anonymous play statistics", 40, pal::kIce, {0, 0.5f}, {700, 100},
                     {370, 0}, qm::TextAlignment::MiddleLeft);
        menu::Item send = menu::MakeItem(look, items, row);
        qm::UIToggle* toggle = menu::ToggleOnRow(look, send, "SendStatisticsToggle");
        toggle->onValueChanged.Add(popup, [](const bool& on) { AnalyticsManager::SetSendingStatistics(on); });
        handler->SendStatisticsToggle = toggle;
        menu::Item ok =
            menu::Button(look, items, panel, "PrivacyButton", "OK", {0.5f, 0}, {320, 100}, {0, 100});
        // OK is the notice's way out: the handler presses it for the keys and the pad.
        ok.button->onClick.Add(popup, [handler] { handler->StartFromPrivacy(); });
        menu::Column({&send, &ok});
        handler->NoticeItems = items;
        handler->OkItem = ok.gp;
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
        qm::GameObject* plate = menu::Rect(ui, "PromptPlate", {0.5f, 0}, {760, 96}, {0, 96});
        auto* plateImage = plate->AddComponent<qm::UIImage>();
        plateImage->color = {pal::kInk.r, pal::kInk.g, pal::kInk.b, 0.7f};
        plateImage->raycastTarget = false;
        controller->PromptText =
            menu::TextAt(plate, "Prompt", "Press any key", 48, pal::kIce, {0.5f, 0.5f}, {760, 96}, {0, 0});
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
