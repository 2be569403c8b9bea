/*
 * Measures one visit to an action level and writes the result over the screen when the visit ends.
 * Start decides from the active scene's name whether anything is measured; the coin listener and
 * Update then gather the figures until Finish raises _showing, which stops both. From there the
 * overlay draws Lines(), and a scene handed to LoadAfterHold waits for Update to count out the
 * hold. Finish has to come before LoadAfterHold, or the scene loads at once.
 */
#include "game/ui/LevelTally.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/LevelTitles.h"
#include "game/ui/PauseController.h"

qm::Ref<LevelTally> LevelTally::Instance;

// Only the length, the first and the fourth character are tested: W01L02 passes, while a name of
// another length does not.
bool LevelTally::Tallies(Levels level) {
    const std::string name = NameOfLevel(level);
    return name.size() == 6 && name[0] == 'W' && name[3] == 'L';
}

std::string LevelTally::FormatTime(double seconds) {
    // Rounds down, so 65.9 seconds reads 1:05, and a negative time reads 0:00. Minutes never turn
    // into hours: 3600 seconds reads 60:00.
    const long whole = std::max(0L, static_cast<long>(std::floor(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

void LevelTally::Awake() {
    Instance = this;
}

void LevelTally::Start() {
    const std::optional<Levels> level = LevelFromName(world().activeSceneName());
    _level = level.value_or(Levels::None);
    _tallies = level && Tallies(*level);
    if (!_tallies) return;
    // Every rise of the purse is a take; a death's loss lowers the mark without undoing it.
    _coinsSeen = GameDatamanager::GetCoins();
    _coinsListener = GameDatamanager::DataUpdateEvent.Add(this, [this] {
        const int now = GameDatamanager::GetCoins();
        if (!_showing && now > _coinsSeen) _result.coinsTaken += now - _coinsSeen;
        // The mark follows falls as well. From 10 to 15 adds 5, a fall to 7 adds nothing, and a
        // rise to 9 adds 2, so 7 are counted.
        _coinsSeen = now;
    });
}

void LevelTally::Update() {
    if (!_tallies) return;
    if (!_showing) {
        if (!PauseController::Paused) _result.seconds += world().clock().deltaTime;
        return;
    }
    if (_sceneAfter.empty()) return;
    _held += world().clock().unscaledDeltaTime;
    if (_held >= HoldSeconds) {
        // Emptied before the load, so that the test above keeps a later Update from loading the
        // scene again.
        const std::string scene = std::move(_sceneAfter);
        _sceneAfter.clear();
        world().LoadScene(scene);
    }
}

void LevelTally::Finish() {
    if (!_tallies || _showing) return;
    // Raised before the renderer is looked up: without one the figures still freeze and the hold
    // still applies.
    _showing = true;
    if (LevelManager* levels = LevelManager::Instance.get())
        _result.secretFound = levels->IsSecretFoundForLevel(_level);
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    if (!r || _overlay) return;
    // Over the transitions' cover (order 1000), under the save notices (2000).
    _overlay = r->AddOverlay(1500, [this, r](qm::Draw2D& d) {
        // Whole scales only: a width of 1366 gives 2 and so 32 pixel text with a step of 48; under
        // 480 it stays 1.
        const float scale = std::max(1.f, std::floor(static_cast<float>(r->screenWidth()) / 480.f));
        const int pixelSize = static_cast<int>(16 * scale);
        const std::vector<std::string> lines = Lines();
        const float step = std::round(static_cast<float>(pixelSize) * 1.5f);
        float y =
            std::round((static_cast<float>(r->screenHeight()) - step * static_cast<float>(lines.size())) / 2);
        // Under the level's canvas group, as the canvas's own elements are.
        const float a = qm::GroupStateOf(*gameObject()).alpha;
        if (a <= 0) return;
        const qm::Color gold{0.984f, 0.949f, 0.212f, a}, pale{0.933f, 0.765f, 0.604f, a}; // #fbf236, #eec39a
        const qm::Color shade{0.133f, 0.125f, 0.204f, a};
        for (size_t i = 0; i < lines.size(); ++i) {
            const qm::Vec2 size = d.MeasureText(lines[i], pixelSize);
            const float x = std::round((static_cast<float>(r->screenWidth()) - size.x) / 2);
            d.DrawText(lines[i], x + scale, y + scale, pixelSize, shade);
            d.DrawText(lines[i], x, y, pixelSize, i == 0 ? gold : pale);
            y += i == 0 ? step * 1.5f : step;
        }
    });
}

std::vector<std::string> LevelTally::Lines() const {
    std::string title(LevelTitle(_level));
    if (title.empty()) title = NameOfLevel(_level);
    return {title, "Coins taken  " + std::to_string(_result.coinsTaken),
            _result.secretFound ? "Secret found" : "Secret not found",
            "Time  " + FormatTime(_result.seconds)};
}

void LevelTally::LoadAfterHold(const std::string& scene) {
    if (!_showing) {
        world().LoadScene(scene);
        return;
    }
    _sceneAfter = scene;
    // The hold runs from this call, not from Finish; calling again replaces the scene and starts
    // the hold over.
    _held = 0;
}

void LevelTally::OnDisable() {
    // The listener and the overlay both capture this object, so neither may outlast it.
    GameDatamanager::DataUpdateEvent.Remove(_coinsListener);
    _coinsListener = 0;
    if (qm::RenderSystem* r = qm::RenderSystem::Of(world()); r && _overlay) r->RemoveOverlay(_overlay);
    _overlay = 0;
}
