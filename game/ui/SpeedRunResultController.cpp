#include "game/ui/SpeedRunResultController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/follow/TransitionManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIPanelArt.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/audio/MusicManager.h"
#include "game/camera/CameraController.h"
#include "game/player/GamepadUiButton.h"
#include "game/state/GameSpeed.h"
#include "game/state/Levels.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"
#include "game/ui/PauseController.h"
#include "game/ui/PictureShare.h"

qm::Ref<SpeedRunResultController> SpeedRunResultController::Instance;

namespace {
constexpr float kRowHeight = 44;
constexpr int kRowText = 34;

qm::UIText* RowText(qm::GameObject* parent, const char* name, const std::string& text, float x, float width,
                    float y, qm::Color color, qm::TextAlignment align) {
    qm::GameObject* go = parent->world().CreateObject(name, &parent->transform());
    go->AddComponent<qm::UIRect>()->SetAnchor({0.5f, 1}, {width, kRowHeight}, {x, y - kRowHeight / 2});
    auto* t = go->AddComponent<qm::UIText>();
    t->text = text;
    t->pixelSize = kRowText;
    t->color = color;
    t->alignment = align;
    return t;
}
} // namespace

void SpeedRunResultController::Awake() {
    Instance = this;
}

void SpeedRunResultController::Start() {
    // The screen is no level: it starts unpaused and at full speed, whatever the run's end left.
    PauseController::Resume();
    GameSpeed::SetFactor(world(), 1);
    if (!TransitionsFX)
        if (CameraController* cam = CameraController::Instance.get()) TransitionsFX = cam->Transitions;
    CheckFoSetupUiScale();
    SetupData();
    if (qm::TransitionManager* t = TransitionsFX.get()) t->PlayEnter();
    if (qm::InputSystem* in = qm::InputSystem::Current()) {
        std::optional<qm::DeviceKind> last = in->LastUsedDevice();
        if (in->DevicePresent(qm::DeviceKind::Gamepad) || last == qm::DeviceKind::Keyboard)
            Select(FirstItem.get());
    }
}

void SpeedRunResultController::CheckFoSetupUiScale() {
    qm::Canvas* c = CanvasScaler.get();
    const float w = qm::UISystem::Of(world()).screenSize().x;
    if (c && w < qm::Canvas::kReferenceWidth) c->scaleFactor = w / qm::Canvas::kReferenceWidth;
}

std::string SpeedRunResultController::FormatDelta(double seconds) {
    const double a = std::fabs(seconds);
    long long total = std::isfinite(a) ? static_cast<long long>(std::floor(a)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld", seconds < 0 ? '-' : '+', total / 60, total % 60);
    return buf;
}

std::vector<SpeedRunResultController::SplitRow>
SpeedRunResultController::SplitRows(const std::vector<std::string>& levels, const std::vector<double>& splits,
                                    const std::vector<double>& best) {
    std::vector<SplitRow> rows;
    for (size_t i = 0; i < splits.size(); ++i) {
        SplitRow r;
        r.level = i < levels.size() ? levels[i] : std::string();
        r.time = SpeedrunManager::FormatClock(splits[i]);
        if (i < best.size()) {
            const double d = splits[i] - best[i];
            r.delta = FormatDelta(d);
            r.ahead = d < 0;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void SpeedRunResultController::SetupData() {
    const std::string type(SpeedrunManager::TypeName(SpeedrunManager::SpeedRunType));
    if (qm::UIText* t = RunTypeText.get()) t->text = type + " Speed Run";
    if (qm::UIText* t = LevelText.get())
        t->text = SpeedrunManager::SpeedrunSuccess ? "GAME COMPLETE!" : SpeedrunManager::SpeedrunLevel;
    if (qm::UIText* t = TimeText.get()) t->text = SpeedrunManager::FormatClock(SpeedrunManager::RunSeconds());
    if (qm::UIText* t = BestText.get()) {
        if (SpeedrunManager::NewBest)
            t->text = "New best!";
        else if (SpeedrunManager::SpeedRunAssisted)
            t->text = "Assisted: no best time";
        else if (SpeedrunManager::HadBest)
            t->text = "Best " + SpeedrunManager::FormatClock(SpeedrunManager::PreviousBestSeconds);
        else
            t->text.clear();
    }
    _rows =
        SplitRows(SpeedrunManager::SplitLevels, SpeedrunManager::Splits, SpeedrunManager::PreviousBestSplits);
    BuildSplitRows();
}

void SpeedRunResultController::BuildSplitRows() {
    qm::GameObject* panel = SplitsPanel.get();
    if (!panel) return;
    float y = 0;
    for (const SplitRow& r : _rows) {
        RowText(panel, "SplitLevel", r.level, -220, 200, y, qm::ui_palette::kIce,
                qm::TextAlignment::MiddleLeft);
        RowText(panel, "SplitTime", r.time, 20, 200, y, qm::ui_palette::kIce,
                qm::TextAlignment::MiddleCenter);
        if (!r.delta.empty())
            RowText(panel, "SplitDelta", r.delta, 230, 180, y, r.ahead ? kAhead : kBehind,
                    qm::TextAlignment::MiddleRight);
        y -= kRowHeight;
    }
}

void SpeedRunResultController::Share() {
    if (_leaving || PictureShare::Busy()) return;
    // The picture shows the result without the buttons; they come back when the sheet answers.
    StartRoutine(
        PictureShare::Take(*this, PictureShare::HidingObjects(PictureShare::SpeedRunFile, HidableButtons)));
}

void SpeedRunResultController::Back() {
    if (_leaving) return;
    _leaving = true;
    if (MusicManager* m = MusicManager::Instance.get()) m->PlaySong(Levels::Museum);
    qm::World& w = world();
    qm::TransitionManager* t = TransitionsFX.get();
    if (!t) {
        w.LoadScene("Museum");
        return;
    }
    t->PlayExit([&w] { w.LoadScene("Museum"); });
}

void SpeedRunResultController::Select(GamepadUiButton* item) {
    SelectMenuItem(Items, item);
    _selection = item;
}

void SpeedRunResultController::Update() {
    qm::InputSystem* in = qm::InputSystem::Current();
    if (!in || _leaving) return;
    MenuPresses keys;
    if (in->DevicePresent(qm::DeviceKind::Keyboard)) keys = KeyMenuPresses(*in);
    MenuPresses pad;
    if (in->DevicePresent(qm::DeviceKind::Gamepad)) pad = PadMenuPresses(*in);
    if (keys.back || pad.back || pad.east) {
        PlayMenuClick();
        Back();
        return;
    }
    for (const MenuPresses& p : {pad, keys}) {
        if (!p.anyMove()) continue;
        // The first press only shows where the highlight starts.
        if (!_selection) {
            Select(FirstItem.get());
            PlayMenuClick();
            return;
        }
        if (MenuItem* item = MenuItemOf(_selection.get()))
            FollowMenuItem(*item, p, [this](GamepadUiButton* next) {
                Select(next);
                PlayMenuClick();
            });
        return;
    }
}
