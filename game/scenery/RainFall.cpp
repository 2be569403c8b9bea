/*
 * Awake bounds the settings and scatters the drops, Update moves them in fractions of the view,
 * and Render turns the fractions into pixels. Render also stores the view's size, which the next
 * Update divides by to turn pixel speeds into fractions; until the first Render the member
 * defaults serve.
 */
#include "game/scenery/RainFall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"

void RainFall::VisitFields(qm::FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("Drops", Drops);
    v.Field("FallSpeed", FallSpeed);
    v.Field("Drift", Drift);
    v.Field("Length", Length);
    v.Field("Tint", Tint);
}

void RainFall::Awake() {
    Drops = std::clamp(Drops, 0, 2000);
    Length = std::clamp(Length, 1, 32);
    if (!std::isfinite(FallSpeed)) FallSpeed = 300;
    if (!std::isfinite(Drift)) Drift = 0;
    _drops.resize(static_cast<size_t>(Drops));
    for (Drop& d : _drops) {
        d.x = qm::Random::Value();
        d.y = qm::Random::Value();
        d.speed = qm::Random::Range(0.8f, 1.2f);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    _pixel = qm::Texture::FromRGBA(1, 1, white, "rain");
}

void RainFall::Update() {
    const float dt = world().clock().deltaTime;
    const float w = static_cast<float>(std::max(1, _viewW)), h = static_cast<float>(std::max(1, _viewH));
    for (Drop& d : _drops) {
        d.y += FallSpeed * d.speed * dt / h;
        d.x += Drift * d.speed * dt / w;
        // Taking off the floor wraps both ways: 1.02 becomes 0.02, and a leftward drift to -0.1
        // becomes 0.9.
        d.y -= std::floor(d.y);
        d.x -= std::floor(d.x);
    }
}

bool RainFall::GetBounds(qm::WorldBounds& out) const {
    if (_drops.empty()) return false;
    // Always in view: the drops are placed in the view's frame.
    out.min = {-1e6f, -1e6f};
    // Bounds this wide keep the rain in view wherever the camera goes.
    out.max = {1e6f, 1e6f};
    return true;
}

void RainFall::Render(qm::RenderContext& ctx) {
    if (!_pixel) return;
    const qm::RenderView& view = ctx.view();
    _viewW = view.viewW;
    _viewH = view.viewH;
    const SDL_Rect src{0, 0, 1, 1};
    // A streak leans by the drift: one pixel sideways for every few down.
    const float lean = FallSpeed != 0 ? Drift / FallSpeed : 0;
    qm::Color c{Tint.r * color.r, Tint.g * color.g, Tint.b * color.b, Tint.a * color.a};
    for (const Drop& d : _drops) {
        int x0 = static_cast<int>(d.x * static_cast<float>(view.viewW));
        int y0 = static_cast<int>(d.y * static_cast<float>(view.viewH));
        for (int k = 0; k < Length; ++k) {
            // k climbs from the drop's head, so the tail trails against the drift: at -70 over 300
            // the lean is about -0.23, and the pixel at k = 4 sits one to the right.
            int x = x0 - static_cast<int>(std::lround(lean * static_cast<float>(k)));
            int y = y0 - k;
            // Pixels off the view are skipped one by one, so a streak at an edge is cut there;
            // only its head wraps.
            if (x < 0 || y < 0 || x >= view.viewW || y >= view.viewH) continue;
            ctx.Blit(*_pixel, src, SDL_Rect{x, y, 1, 1}, c);
        }
    }
}
