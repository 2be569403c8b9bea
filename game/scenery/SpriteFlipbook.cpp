/*
 * Picks the frame from the time elapsed since Start instead of counting updates, so a slow frame
 * skips pictures but does not slow the loop.
 */
#include "game/scenery/SpriteFlipbook.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"

void SpriteFlipbook::VisitFields(qm::FieldVisitor& v) {
    v.Field("Sheet", Sheet);
    v.Field("FramesPerSecond", FramesPerSecond);
    v.Field("RandomStart", RandomStart);
}

void SpriteFlipbook::Start() {
    _start = world().time();
    // Copies started together fall out of step: at 10 frames per second, a shift of 0.37 s begins
    // at frame 3.
    if (RandomStart) _start -= qm::Random::Range(0.f, 1.f);
}

void SpriteFlipbook::LateUpdate() {
    auto* r = gameObject()->GetComponent<qm::SpriteRenderer>();
    if (!r || Sheet.empty()) return;
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet(Sheet);
    int n = static_cast<int>(sheet.size());
    if (n == 0) return;
    int i = static_cast<int>(std::floor((world().time() - _start) * FramesPerSecond)) % n;
    // The remainder keeps its sign, so a negative FramesPerSecond needs this: with 4 frames, -1
    // becomes 3.
    if (i < 0) i += n;
    r->SetSprite(sheet.At(static_cast<size_t>(i)));
}
