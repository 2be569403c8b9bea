/*
 * Sends the ball up and back on a repeating timer and hands out its harm on touch. Start keeps the
 * resting place and sets up the roar, then each DoMovement switches the sound on, runs the two
 * legs and switches it off at the end.
 */
#include "game/level/FireBall.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyController.h"
#include "game/level/OutAndBack.h"
#include "game/level/Pickup.h"
#include "game/player/WizardLife.h"

void FireBall::VisitFields(qm::FieldVisitor& v) {
    v.Field("Target", Target);
    v.Field("MoveTime", MoveTime);
    v.Field("RepeatRate", RepeatRate);
}

void FireBall::Start() {
    _startPosition = transform().position();
    // The roar is the game's fire-ball sound, under the master volume.
    if (qm::AudioSource* source = AudioSource.get(); source && !source->clip())
        if (const SoundFX* row = SFXController::GetSoundFX(SFXType::Fireball)) {
            source->SetClip(row->Clip);
            source->SetVolume(SFXController::EffectsLevel() * row->Volume);
            // The row's volume is copied into the handler, so a later change of the effects level
            // rescales the roar by the same factor. A source that came with its own clip gets no
            // handler.
            SFXController::OnVolumeChange.Add(this, [this, volume = row->Volume] {
                if (qm::AudioSource* s = AudioSource.get())
                    s->SetVolume(SFXController::EffectsLevel() * volume);
            });
        }
    // Comes after _startPosition is stored, since the first leap begins with no delay and its fall
    // ends there.
    InvokeRepeating(&FireBall::DoMovement, 0, RepeatRate);
}

void FireBall::SetSoundOn(bool on) {
    qm::AudioSource* source = AudioSource.get();
    if (!source) return;
    // Switched only when the source sits on another object; otherwise silence would switch off the
    // ball itself.
    if (source->gameObject() != gameObject()) source->gameObject()->SetActive(on);
    if (!on)
        source->Stop();
    else if (!source->isPlaying())
        source->Play();
}

void FireBall::DoMovement() {
    SetSoundOn(true);
    // A leap that begins before the last has ended starts from where the ball is.
    qm::Tween::Kill(transform());
    // With MoveTime 2 each leg takes 1 s, and a RepeatRate of 3 leaves 1 s of rest.
    float half = MoveTime * 0.5f;
    MoveOutAndBack(
        *this, transform(), {transform().position() + Target, half, qm::Ease::OutQuad},
        [this, half] {
            return TweenLeg{_startPosition, half, qm::Ease::InQuad};
        },
        {}, [this] { SetSoundOn(false); });
}

void FireBall::OnTriggerEnter(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    if (go->CompareTag("Player"))
        if (WizardLife* life = WizardLife::Instance.get()) life->ApplyDamage(false);
    if (go->CompareTag("Enemy"))
        if (auto* e = go->GetComponent<EnemyController>()) e->ApplyDamage(0, true);
    if (go->CompareTag("Coin"))
        if (auto* c = go->GetComponent<Coin>()) c->ShowCollectEffect();
}
