/*
 * Reveals a hidden letter on touch and keeps it pulsing. Start picks the letter's frame and makes
 * it transparent; the first touch by the player plays the effects and starts a fade to full. From
 * then on PulseDown and PulseUp start each other as each fade completes, so the loop needs no
 * Update.
 */
#include "game/level/SecretLetter.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/audio/SFXController.h"

void SecretLetter::VisitFields(qm::FieldVisitor& v) {
    v.Field("TargetColor", TargetColor);
    v.Field("Letter", Letter);
}

void SecretLetter::Start() {
    if (!SpriteRenderer) SpriteRenderer = gameObject()->GetComponentInChildren<qm::SpriteRenderer>();
    qm::SpriteRenderer* r = SpriteRenderer.get();
    if (!r) return;
    if (!Letter.empty()) {
        if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet("Items/secret_letters").Find(Letter))
            r->SetSprite(*s);
        else
            qm::Log::Error("SecretLetter \"" + gameObject()->name() + "\": no letter \"" + Letter + "\"");
    }
    r->color = TargetColor;
    // Alpha is cleared after the colour is copied, or TargetColor's own alpha would show the
    // letter at once.
    r->color.a = 0;
}

void SecretLetter::OnTriggerEnter(qm::Collider2D* other) {
    // _showning is set on the first touch and not cleared here, so a second touch cannot start a
    // competing chain of fades.
    if (_showning || !other || !other->bodyObject()->CompareTag("Player")) return;
    SFXController::PlaySoundFX(SFXType::SecretLetterFound, 1);
    _showning = true;
    if (qm::ParticleSystem* sparks = Sparkle.get()) {
        sparks->startColor = TargetColor;
        sparks->endColor = TargetColor;
        sparks->endColor.a = 0;
        sparks->Play();
    }
    qm::SpriteRenderer* r = SpriteRenderer.get();
    if (!r) return;
    // The callback holds a Ref instead of a bare this: if the letter is gone when the fade ends,
    // get() gives null and the chain stops.
    qm::Ref<SecretLetter> self(this);
    qm::Tween::Fade(*r, 1, kLightTime).OnComplete([self] {
        if (SecretLetter* l = self.get()) l->PulseDown();
    });
}

// One breath takes two seconds: a second from 1 down to 0.6, then a second back up in PulseUp.
void SecretLetter::PulseDown() {
    qm::SpriteRenderer* r = SpriteRenderer.get();
    if (!r) return;
    qm::Ref<SecretLetter> self(this);
    qm::Tween::Fade(*r, kPulseLow, kPulseTime).OnComplete([self] {
        if (SecretLetter* l = self.get()) l->PulseUp();
    });
}

void SecretLetter::PulseUp() {
    qm::SpriteRenderer* r = SpriteRenderer.get();
    if (!r) return;
    qm::Ref<SecretLetter> self(this);
    qm::Tween::Fade(*r, 1, kPulseTime).OnComplete([self] {
        if (SecretLetter* l = self.get()) l->PulseDown();
    });
}
