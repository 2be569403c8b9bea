#include "game/ui/WorldLabel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"

void WorldLabel::VisitFields(qm::FieldVisitor& v) {
    v.Field("text", text);
    v.Field("pixelSize", pixelSize);
    v.Field("color", color);
    v.Field("offset", offset);
}

qm::TweenHandle FadeLabel(WorldLabel& label, float to, float duration) {
    WorldLabel* l = &label;
    return qm::Tween::Float(
        l, [l] { return l->alpha; }, [l](float a) { l->alpha = a; }, to, duration);
}

void WorldLabel::OnEnable() {
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    if (!r || _overlay) return;
    // Below the canvases (order 0 and up).
    _overlay = r->AddOverlay(-10, [this](qm::Draw2D& d) {
        qm::Camera* cam = qm::Camera::Main();
        if (!cam || (text.empty() && pictures.empty()) || alpha <= 0) return;
        qm::Color fore = color, back = shadow;
        fore.a *= std::min(alpha, 1.f);
        back.a *= std::min(alpha, 1.f);
        qm::Vec2 at = cam->WorldToScreen(transform().position().xy() + offset);
        qm::Vec2 size = d.MeasureText(text, pixelSize);
        float px = static_cast<float>(std::max(1, pixelSize / 16));
        // The pictures before the words, square, as tall as the line, a gap after each.
        float side = size.y, gap = 3 * px;
        float picturesWidth = static_cast<float>(pictures.size()) * (side + gap);
        float x = std::round(at.x - (size.x + picturesWidth) / 2), y = std::round(at.y - size.y / 2);
        if (plate > 0) {
            // A dim band under the words, a little wider and taller than them, so that
            // the bands of lines written one under another meet.
            qm::Color c = shadow;
            c.a = plate * std::min(alpha, 1.f);
            float padX = 4 * px, padY = 3 * px;
            float w = std::max(size.x + picturesWidth, plateWidth);
            float below =
                cam->WorldToScreen(transform().position().xy() + offset - qm::Vec2{0, plateBelow}).y - at.y;
            d.FillRect({std::round(at.x - w / 2) - padX, y - padY, w + 2 * padX, size.y + below + 2 * padY},
                       c);
        }
        for (const qm::Sprite& p : pictures) {
            d.DrawSprite(p, {x, y, side, side});
            x += side + gap;
        }
        // A ring of the shadow colour one text pixel round the letters, and the drop
        // shadow under it: the words read over a pale sky as well as over dark stone.
        if (outline)
            for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
                d.DrawText(text, x + static_cast<float>(dx) * px, y + static_cast<float>(dy) * px, pixelSize,
                           back);
        d.DrawText(text, x + px, y + px, pixelSize, back);
        d.DrawText(text, x, y, pixelSize, fore);
    });
}

void WorldLabel::OnDisable() {
    if (qm::RenderSystem* r = qm::RenderSystem::Of(world()); r && _overlay) r->RemoveOverlay(_overlay);
    _overlay = 0;
}
