// The speed run's screens and places: the result screen after a run, and the museum's exhibits.
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/level/MuseumExhibit.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/MenuItem.h"
#include "game/ui/SpeedRunResultController.h"

using namespace menu;

namespace {

void BuildResult(qm::GameObject& go) {
    auto* canvas = go.AddComponent<qm::Canvas>();
    go.AddComponent<qm::UIRect>()->SetStretch();
    auto* result = go.AddComponent<SpeedRunResultController>();
    result->CanvasScaler = canvas;
    // The controller scales the canvas before the first frame; the frames are made for that scale.
    Look look(qm::Canvas::NarrowScreenScale(qm::UISystem::Of(go.world()).screenSize().x));

    qm::GameObject* back = Stretch(&go, "Backdrop");
    back->AddComponent<qm::UIImage>()->color = pal::kInk;
    qm::GameObject* panel = Panel(look, &go, "ResultPanel", {1200, 1000});

    result->RunTypeText =
        TextAt(panel, "RunTypeText", "Normal Speed Run", 64, pal::kWhite, {0.5f, 1}, {1100, 90}, {0, -80});
    result->LevelText =
        TextAt(panel, "LevelText", "GAME COMPLETE!", 48, pal::kGold, {0.5f, 1}, {1100, 70}, {0, -165});
    result->TimeText =
        TextAt(panel, "TimeText", "00:00:00", 112, pal::kWhite, {0.5f, 1}, {1100, 130}, {0, -270});
    result->BestText = TextAt(panel, "BestText", "", 40, pal::kGold, {0.5f, 1}, {1100, 56}, {0, -365});
    result->SplitsPanel = Rect(panel, "Splits", {0.5f, 1}, {1100, 420}, {0, -610});

    qm::GameObject* buttons = Rect(panel, "Buttons", {0.5f, 0}, {1100, 120}, {0, 100});
    Item share =
        Button(look, result->Items, buttons, "ShareButton", "Share", {0.5f, 0.5f}, {360, 96}, {-220, 0});
    Item leave =
        Button(look, result->Items, buttons, "BackButton", "Back", {0.5f, 0.5f}, {360, 96}, {220, 0});
    SpeedRunResultController* r = result;
    OnChoose(share, [r] { r->Share(); });
    OnChoose(leave, [r] { r->Back(); });
    Row({&share, &leave});
    result->HidableButtons = {buttons};
    result->FirstItem = leave.gp;
}

} // namespace

void RegisterSpeedRunPrefabs() {
    // The result screen's whole canvas; the scene's camera gives it its transitions.
    qm::Prefab::Register("SpeedRunResult", [](qm::GameObject& go) { BuildResult(go); });
    // A notice board of the museum with what it shows (see MuseumExhibit).
    qm::Prefab::Register("MuseumExhibit", [](qm::GameObject& go) { go.AddComponent<MuseumExhibit>(); });
}
