#include "game/ui/LevelTitleCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "game/state/LevelTitles.h"
#include "game/ui/PauseController.h"

float LevelTitleCard::Opacity() const {
    if (_text.empty()) return 0;
    const double left = ShowSeconds - _shown;
    return static_cast<float>(std::clamp(left / FadeSeconds, 0.0, 1.0));
}

void LevelTitleCard::Start() {
    const std::optional<Levels> level = LevelFromName(world().activeSceneName());
    if (!level) return;
    _text = std::string(LevelTitle(*level));
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    if (_text.empty() || !r || _overlay) return;
    // Over the transitions' cover (order 1000), under the save notices (2000).
    _overlay = r->AddOverlay(1500, [this, r](qm::Draw2D& d) {
        // Under the level's canvas group, as the canvas's own elements are (a photo fades it out).
        const float a = Opacity() * qm::GroupStateOf(*gameObject()).alpha;
        if (a <= 0) return;
        const Layout l = LayoutOn(_text, r->screenWidth(), r->screenHeight());
        d.FillRect({l.plateX, l.plateY, l.plateWidth, l.plateHeight}, {0.133f, 0.125f, 0.204f, 0.7f * a});
        d.DrawText(_text, l.textX + l.scale, l.textY + l.scale, l.pixelSize, {0.133f, 0.125f, 0.204f, a});
        d.DrawText(_text, l.textX, l.textY, l.pixelSize, {0.984f, 0.949f, 0.212f, a}); // gold #fbf236
    });
}

LevelTitleCard::Layout LevelTitleCard::LayoutOn(const std::string& text, int screenWidth, int screenHeight) {
    Layout l;
    l.scale = std::max(1.f, std::floor(static_cast<float>(screenWidth) / 480.f));
    l.pixelSize = static_cast<int>(16 * l.scale);
    const qm::Vec2 size = qm::Draw2D::Measure(text, l.pixelSize);
    l.textX = std::round((static_cast<float>(screenWidth) - size.x) / 2);
    l.textY = std::round(static_cast<float>(screenHeight) * 0.28f - size.y / 2);
    // A plate just wider than the name, centred, so that it never runs under the HUD in
    // the screen's corners, whatever the screen's size.
    const float pad = 3 * l.scale;
    l.plateX = l.textX - 4 * pad;
    l.plateY = l.textY - 2 * pad;
    l.plateWidth = size.x + 8 * pad;
    l.plateHeight = size.y + 4 * pad;
    return l;
}

void LevelTitleCard::Update() {
    if (_text.empty()) return;
    // Real time: a death's slow motion does not keep it up longer. A pause (the menu opened, a door
    // taken) ends it: the name would stand over the menu's middle.
    _shown += world().clock().unscaledDeltaTime;
    if (_shown >= ShowSeconds || PauseController::Paused) {
        _text.clear();
        OnDisable();
    }
}

void LevelTitleCard::OnDisable() {
    if (qm::RenderSystem* r = qm::RenderSystem::Of(world()); r && _overlay) r->RemoveOverlay(_overlay);
    _overlay = 0;
}
