/*
 * Start finds the renderer, then FadeDown and FadeUp keep starting each other from their tweens'
 * completion callbacks, so no Update is needed. The chain ends once the renderer is gone.
 */
#include "game/scenery/PulseSpriteAlpha.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

void PulseSpriteAlpha::VisitFields(qm::FieldVisitor& v) {
    v.Field("Rate", Rate);
    v.Field("Amount", Amount);
}

void PulseSpriteAlpha::Start() {
    _spriteRenderer = gameObject()->GetComponentInChildren<qm::SpriteRenderer>();
    FadeDown();
}

void PulseSpriteAlpha::FadeDown() {
    qm::SpriteRenderer* r = _spriteRenderer.get();
    if (!r) return;
    // The callback holds a Ref, not a bare this, because the component may be gone when the fade
    // ends.
    qm::Ref<PulseSpriteAlpha> self(this);
    qm::Tween::Fade(*r, Amount, Rate * 0.5f).OnComplete([self] {
        if (PulseSpriteAlpha* p = self.get()) p->FadeUp();
    });
}

void PulseSpriteAlpha::FadeUp() {
    qm::SpriteRenderer* r = _spriteRenderer.get();
    if (!r) return;
    qm::Ref<PulseSpriteAlpha> self(this);
    qm::Tween::Fade(*r, 1, Rate * 0.5f).OnComplete([self] {
        if (PulseSpriteAlpha* p = self.get()) p->FadeDown();
    });
}
