/*
 * Draws a short text at the top centre of the screen for ShowSeconds, then destroys its own
 * object. Show finds or creates the object, OnEnable registers the overlay that draws it, and
 * OnDisable takes that overlay away. The text is read at each draw, so it can be set after the
 * component is added.
 */
#include "game/ui/SaveNotice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "game/ui/PictureShare.h"

// The object's name identifies the notice: the same name again replaces the text and restarts the
// time instead of stacking a second one.
SaveNotice* SaveNotice::Show(qm::World& world, const std::string& text, const std::string& name) {
    if (qm::GameObject* up = world.Find(name))
        if (auto* notice = up->GetComponent<SaveNotice>(); notice && !up->IsDestroyPending()) {
            notice->text = text;
            notice->_shown = 0;
            return notice;
        }
    qm::GameObject* go = world.CreateObject(name);
    world.DontDestroyOnLoad(go);
    auto* notice = go->AddComponent<SaveNotice>();
    notice->text = text;
    return notice;
}

void SaveNotice::OnEnable() {
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    if (!r || _overlay) return;
    // Over the canvases and over the screen transitions' cover (order 1000), which hides a scene's start.
    _overlay = r->AddOverlay(2000, [this, r](qm::Draw2D& d) {
        if (text.empty() || PictureShare::Capturing()) return;
        // Whole-number scale, at least 1: a width of 1920 gives 2 and 32-pixel text, 1280 gives 1.
        const float scale = std::max(1.f, std::floor(static_cast<float>(r->screenWidth()) / 960.f));
        const int pixelSize = static_cast<int>(16 * scale);
        const qm::Vec2 size = d.MeasureText(text, pixelSize);
        const float x = std::round((static_cast<float>(r->screenWidth()) - size.x) / 2);
        const float y = 12 * scale;
        const float pad = 4 * scale;
        d.FillRect({x - 2 * pad, y - pad, size.x + 4 * pad, size.y + 2 * pad},
                   {0.133f, 0.125f, 0.204f, 0.85f});
        d.DrawText(text, x, y, pixelSize, {1, 1, 1, 1});
    });
}

void SaveNotice::Update() {
    // Real time: a death's slow motion does not keep it up longer.
    _shown += world().clock().unscaledDeltaTime;
    if (_shown >= ShowSeconds) world().Destroy(gameObject());
}

void SaveNotice::OnDisable() {
    // The overlay's callback holds `this`, so it must be gone before the component is.
    if (qm::RenderSystem* r = qm::RenderSystem::Of(world()); r && _overlay) r->RemoveOverlay(_overlay);
    _overlay = 0;
}
