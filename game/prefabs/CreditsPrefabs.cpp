// The credits: the lines that rise over the end of the game, and their button back to
// the town.
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanelArt.h"
#include "engine/ui/UIRect.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/CreditsController.h"
#include "game/ui/CreditsScroll.h"
#include "game/ui/WorldLabel.h"

namespace {

enum class Style { Title, Heading, Line, Small, Gap };
struct CreditLine {
    Style style;
    const char* text;
};

// Written for this game, top to bottom.
const std::vector<CreditLine>& CreditLines() {
    static const std::vector<CreditLine> lines = {
        {Style::Title, "QUILLMOOR"},
        {Style::Small, "The wizard is home, and the moor is quiet."},
        {Style::Gap, ""},
        {Style::Heading, "Made by Vantrell"},
        {Style::Line, "Design, code, levels and tests"},
        {Style::Small, "the Quillmoor team"},
        {Style::Line, "Pixel art, written as text"},
        {Style::Small, "the Quillmoor team"},
        {Style::Line, "Sound effects and chiptune music,"},
        {Style::Line, "synthesized from their own scores"},
        {Style::Small, "the Quillmoor team"},
        {Style::Gap, ""},
        {Style::Heading, "Built on"},
        {Style::Line, "SDL2, SDL2_image, SDL2_mixer, SDL2_ttf"},
        {Style::Small, "Sam Lantinga and the SDL team - zlib licence"},
        {Style::Line, "Box2D 2.4"},
        {Style::Small, "Erin Catto - MIT licence"},
        {Style::Line, "SQLite"},
        {Style::Small, "D. Richard Hipp and team - public domain"},
        {Style::Line, "JSON for Modern C++ (nlohmann-json)"},
        {Style::Small, "Niels Lohmann - MIT licence"},
        {Style::Line, "stb_image_write"},
        {Style::Small, "Sean Barrett - public domain or MIT licence"},
        {Style::Line, "DotGothic16, the letters of this game"},
        {Style::Small, "Fontworks - SIL Open Font License 1.1"},
        {Style::Gap, ""},
        {Style::Heading, "Made with"},
        {Style::Line, "GCC, Clang and CMake"},
        {Style::Line, "the Tiled map editor"},
        {Style::Line, "GoogleTest and Google Benchmark"},
        {Style::Line, "Debian GNU/Linux"},
        {Style::Gap, ""},
        {Style::Heading, "Thank you for playing"},
        {Style::Small, "The door on the right leads back to the town."},
    };
    return lines;
}

} // namespace

void RegisterCreditsPrefabs() {
    // The credits roll: each line a label under the one before, the whole rising a unit
    // a second from where the object stands (its first line there), and a button that
    // takes the player straight back to the town.
    qm::Prefab::Register("Credits", [](qm::GameObject& go) {
        qm::World& w = go.world();
        go.AddComponent<CreditsScroll>();
        auto* controller = go.AddComponent<CreditsController>();
        float y = 0;
        int n = 0;
        for (const CreditLine& line : CreditLines()) {
            if (line.style == Style::Gap) {
                y -= 1;
                continue;
            }
            qm::GameObject* o = w.CreateObject("CreditLine" + std::to_string(n++), &go.transform());
            auto* label = o->AddComponent<WorldLabel>();
            label->text = line.text;
            label->outline = true;
            const char* hex = "#cbdbfc";
            switch (line.style) {
            case Style::Title:
                label->pixelSize = 64;
                hex = "#fbf236";
                break;
            case Style::Heading:
                label->pixelSize = 40;
                hex = "#fbf236";
                break;
            case Style::Small:
                label->pixelSize = 32;
                hex = "#9badb7";
                break;
            default:
                label->pixelSize = 32;
                break;
            }
            qm::Color::Parse(hex, label->color);
            if (line.style == Style::Heading && n > 1) y -= 0.25f;
            o->transform().SetLocalPosition({0, y, 0});
            y -= line.style == Style::Title ? 1.25f : line.style == Style::Heading ? 0.9f : 0.7f;
        }

        // A dim plate behind the whole column, rising with it: the words read over the pale
        // sky and the far hills alike.
        qm::GameObject* plate = w.CreateObject("CreditsPlate", &go.transform());
        auto* band = plate->AddComponent<qm::SpriteRenderer>();
        band->sortingLayer = "Background"; // over the far layers, under the hill and the wizard
        band->sortingOrder = 100;
        const uint8_t white[4] = {255, 255, 255, 255};
        band->SetSprite(qm::Sprite::FromTexture(qm::Texture::FromRGBA(1, 1, white, "credits plate")));
        band->color = {0.133f, 0.125f, 0.204f, 0.65f}; // #222034
        const float height = -y + 1, width = 16;
        plate->transform().SetLocalScale({qm::kPixelsPerUnit * width, qm::kPixelsPerUnit * height, 1});
        plate->transform().SetLocalPosition({0, 0.75f - height / 2, 0});

        qm::GameObject* ui = w.CreateObject("CreditsUI", &go.transform());
        auto* canvas = ui->AddComponent<qm::Canvas>();
        canvas->FitToScreen();
        canvas->sortingOrder = 5; // over the level UI's HUD, under whose health and power it sits
        ui->AddComponent<qm::UIRect>()->SetStretch();
        const menu::Look look(canvas->scaleFactor);
        std::vector<qm::Ref<GamepadUiButton>> items;
        menu::Item town = menu::Button(look, items, ui, "CloseCreditsButton", "To the town", {0, 1},
                                       {420, 96}, {48 + 210, -200});
        menu::OnChoose(town, [controller] { controller->QuitCredits(); });
    });
}
