/*
 * Start cleans the settings, hides both sprites and launches Storm, a coroutine that loops with no
 * exit of its own. Each round gives the bolt a random shape and place, then blinks both renderers
 * through Show. Either renderer may be absent and the other still flashes.
 */
#include "game/scenery/LightningFlash.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"

void LightningFlash::VisitFields(qm::FieldVisitor& v) {
    v.Field("FirstDelay", FirstDelay);
    v.Field("MinInterval", MinInterval);
    v.Field("MaxInterval", MaxInterval);
    v.Field("Spread", Spread);
}

void LightningFlash::Start() {
    auto sane = [](float v, float lo, float hi, float def) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : def;
    };
    FirstDelay = sane(FirstDelay, 0, 60, 1.1f);
    MinInterval = sane(MinInterval, 0.5f, 600, 3);
    // MinInterval has to be cleaned first, being the lower bound here: with 5 and a MaxInterval of
    // 2 both end as 5, so Storm draws from an ordered range.
    MaxInterval = sane(MaxInterval, MinInterval, 600, MinInterval);
    Spread = sane(Spread, 0, 100, 10);
    _baseX = transform().position().x;
    Show(false);
    StartRoutine(Storm());
}

void LightningFlash::Show(bool on) {
    if (qm::SpriteRenderer* r = Bolt.get()) r->SetEnabled(on);
    if (qm::SpriteRenderer* r = SkyGlow.get()) r->SetEnabled(on);
}

qm::Routine LightningFlash::Storm() {
    co_await qm::Wait(FirstDelay);
    for (;;) {
        if (qm::SpriteRenderer* r = Bolt.get()) {
            const auto& frames = qm::Resources::LoadSpriteSheet("Effects/lightning").frames();
            if (!frames.empty())
                r->SetSprite(
                    frames[static_cast<size_t>(qm::Random::Range(0, static_cast<int>(frames.size())))]);
            qm::Vec3 p = r->transform().position();
            // Measured from the x noted in Start, so successive strikes don't drift away from the
            // object's place.
            p.x = _baseX + qm::Random::Range(-Spread, Spread);
            r->transform().SetPosition(p);
        }
        // Counted once per round, though the sprites light up twice.
        ++_flashes;
        Show(true);
        co_await qm::Wait(0.08);
        Show(false);
        co_await qm::Wait(0.07);
        Show(true);
        co_await qm::Wait(0.12);
        Show(false);
        co_await qm::Wait(qm::Random::Range(MinInterval, MaxInterval));
    }
}
