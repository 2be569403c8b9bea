/*
 * Fills the result screen of a speed run from the values SpeedrunManager holds and leads back to
 * the museum. Start calls SetupData, which writes the texts, pairs the splits with the best run's
 * in SplitRows and lets BuildSplitRows create the text objects by the measures of LayOutSplits.
 * After that Update passes the input to StepMenuScreen, which calls back into Select and Back.
 * Back sets _leaving, and from then on input and Share are ignored.
 */
#include "game/ui/SpeedRunResultController.h"

#include <algorithm>
#include <array>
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
// The text size of a single column, used there whatever size LayOutSplits finds to fit.
constexpr int kRowText = 34;
// A column of rows holds up to this many at full size; a longer run's splits go into more columns
// (up to kMostColumns) with smaller text, so that a whole run's exits stay within the panel.
constexpr int kFullColumnRows = 9;
constexpr int kMostColumns = 3;
// A row is some 22 characters wide (the level, the time, the difference and the gaps between them),
// and a character some 0.6 of the text's size; the text keeps to sizes the pixel font draws crisply.
constexpr float kRowCharacters = 22 * 0.6f;
// Kept from large to small: LayOutSplits takes the first size that fits and falls back on the
// last.
constexpr std::array<int, 4> kRowTextSizes = {34, 32, 24, 16};

// Places one text from the top middle of the parent: x counts from the centre line, and y is the
// row's top edge. Half the height is taken off to reach the row's centre, so y -44 with height 44
// puts it at -66.
qm::UIText* RowText(qm::GameObject* parent, const char* name, const std::string& text, float x, float width,
                    float y, float height, int size, qm::Color color, qm::TextAlignment align) {
    qm::GameObject* go = parent->world().CreateObject(name, &parent->transform());
    go->AddComponent<qm::UIRect>()->SetAnchor({0.5f, 1}, {width, height}, {x, y - height / 2});
    auto* t = go->AddComponent<qm::UIText>();
    t->text = text;
    t->pixelSize = size;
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

// Only shrinks: a screen half the reference width gets a factor of 0.5, while one at or over that
// width leaves the canvas's factor alone.
void SpeedRunResultController::CheckFoSetupUiScale() {
    qm::Canvas* c = CanvasScaler.get();
    const float w = qm::UISystem::Of(world()).screenSize().x;
    if (c && w < qm::Canvas::kReferenceWidth) c->scaleFactor = w / qm::Canvas::kReferenceWidth;
}

// The sign comes from the value itself and the digits from its size with the fraction dropped:
// -3.7 gives "-00:03", 0.4 gives "+00:00". Minutes run on past 59, so 3725 gives "+62:05". An
// infinite value or NaN counts as zero seconds.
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
    // Rows are paired by position and the splits alone set their number. A split without a level
    // gets an empty name, one without a best time an empty delta; surplus levels or best times are
    // ignored.
    std::vector<SplitRow> rows;
    for (size_t i = 0; i < splits.size(); ++i) {
        SplitRow r;
        r.level = i < levels.size() ? levels[i] : std::string();
        r.time = SpeedrunManager::FormatClock(splits[i]);
        if (i < best.size()) {
            // Negative when this run was faster. An equal time gives "+00:00" and does not count
            // as ahead.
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
    // The order of the cases matters: a new best is named before anything else, and an assisted
    // run gets its note even when there is an earlier best time.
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
    // Reads _rows, so they must be filled first.
    BuildSplitRows();
}

SpeedRunResultController::SplitLayout SpeedRunResultController::LayOutSplits(size_t rows, qm::Vec2 area) {
    SplitLayout l;
    // Without rows, rowsPerColumn would come out as 0 and the row height below would be divided by
    // it.
    if (rows == 0) return l;
    // Both divisions round up. 9 rows make one column, 10 make two of 5, and 20 make three of 7;
    // 28 would need four and are held to three columns of 10.
    l.columns = std::clamp(static_cast<int>((rows + kFullColumnRows - 1) / kFullColumnRows), 1, kMostColumns);
    l.rowsPerColumn =
        static_cast<int>((rows + static_cast<size_t>(l.columns) - 1) / static_cast<size_t>(l.columns));
    l.columnWidth = area.x / static_cast<float>(l.columns);
    // Rows get lower only when a column would not fit: in an area 420 high, 7 rows keep 44, while
    // 14 rows get 30 each.
    l.rowHeight = std::min(kRowHeight, area.y / static_cast<float>(l.rowsPerColumn));
    // The text must fit the row's height and the column's width. For 20 rows in 760 x 420 the
    // height allows 34.3 and the width 253.3 / 13.2 = 19.2, so the size becomes 16.
    const float fits = std::min(l.rowHeight * 0.78f, l.columnWidth / kRowCharacters);
    l.textSize = kRowTextSizes.back();
    for (int size : kRowTextSizes)
        if (static_cast<float>(size) <= fits) {
            l.textSize = size;
            break;
        }
    // Set last, so that it replaces the size found above.
    if (l.columns == 1) l.textSize = kRowText;
    return l;
}

// Adds text objects and removes none, so it counts on running once for a panel, as it does from
// Start.
void SpeedRunResultController::BuildSplitRows() {
    qm::GameObject* panel = SplitsPanel.get();
    if (!panel) return;
    const qm::UIRect* rect = panel->GetComponent<qm::UIRect>();
    const qm::Vec2 area = rect ? rect->sizeDelta : qm::Vec2{760, 420};
    const SplitLayout l = LayOutSplits(_rows.size(), area);
    // One column keeps the roomy layout of a short run: the level, the time and the difference
    // across 760 pixels; more columns share the panel's width, each split the same way in three.
    const bool roomy = l.columns == 1;
    const float w = l.columnWidth;
    for (size_t i = 0; i < _rows.size(); ++i) {
        const SplitRow& r = _rows[i];
        // Fills a column from top to bottom before the next one. With 7 rows per column, index 8
        // lands in column 1, second from the top.
        const int column = static_cast<int>(i) / l.rowsPerColumn;
        // The column's centre, measured from the middle of the panel: three columns over 760
        // pixels stand at about -253, 0 and 253.
        const float x = roomy ? 0 : (static_cast<float>(column) + 0.5f) * w - area.x / 2;
        const float y = -l.rowHeight * static_cast<float>(static_cast<int>(i) % l.rowsPerColumn);
        RowText(panel, "SplitLevel", r.level, roomy ? -220 : x - 0.32f * w, roomy ? 200 : 0.3f * w, y,
                l.rowHeight, l.textSize, qm::ui_palette::kIce, qm::TextAlignment::MiddleLeft);
        RowText(panel, "SplitTime", r.time, roomy ? 20 : x, roomy ? 200 : 0.4f * w, y, l.rowHeight,
                l.textSize, qm::ui_palette::kIce, qm::TextAlignment::MiddleCenter);
        // A row without a best time gets no third text; the other two have fixed places and do not
        // shift.
        if (!r.delta.empty())
            RowText(panel, "SplitDelta", r.delta, roomy ? 230 : x + 0.32f * w, roomy ? 180 : 0.3f * w, y,
                    l.rowHeight, l.textSize, r.ahead ? kAhead : kBehind, qm::TextAlignment::MiddleRight);
    }
}

void SpeedRunResultController::Share() {
    // One picture at a time, and none once the way out has begun.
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
    // The scene is loaded from the transition's callback; without a transition it is loaded at
    // once above.
    t->PlayExit([&w] { w.LoadScene("Museum"); });
}

void SpeedRunResultController::Select(GamepadUiButton* item) {
    SelectMenuItem(Items, item);
    _selection = item;
}

void SpeedRunResultController::Update() {
    qm::InputSystem* in = qm::InputSystem::Current();
    if (!in || _leaving) return;
    StepMenuScreen(
        *in, _selection.get(), [this] { return FirstItem.get(); },
        [this](GamepadUiButton* next) { Select(next); }, [this] { Back(); });
}
