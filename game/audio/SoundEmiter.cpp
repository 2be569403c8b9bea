/*
 * Loops placed sounds on audio sources of their own and keeps zone sounds going through the shared
 * effects player. An emitter prepares its source once in Start and afterwards only follows volume
 * changes, while a zone rates the wizard's distance on a slow timer and requests its sound every
 * frame with the latest rating. The sound table must hold the type's row by the time an emitter
 * starts, or no loop is set up.
 */
#include "game/audio/SoundEmiter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/UIButton.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"

void SoundEmiter::VisitFields(qm::FieldVisitor& v) {
    v.Field("SFXType", SFXType, kSFXTypeNames);
    v.Field("Silence", Silence);
    v.Field("Range", Range);
}

void SoundEmiter::Awake() {
    if (!AudioSource) AudioSource = gameObject()->GetComponent<qm::AudioSource>();
}

void SoundEmiter::Start() {
    qm::Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, 0});
    qm::AudioSource* source = AudioSource.get();
    if (Silence) {
        if (source) source->SetEnabled(false);
        return;
    }
    // Like emitters close together would sound as one, louder: only the first is heard.
    for (SoundEmiter* other : world().FindObjectsOfType<SoundEmiter>())
        if (other != this && other->SFXType == SFXType &&
            qm::Vec2::Distance(other->transform().position().xy(), p.xy()) < 1.5f)
            other->Silence = true;
    if (!source) return;
    source->SetPositional(true);
    source->SetDistanceRange(0, Range);
    const SoundFX* row = SFXController::GetSoundFX(SFXType);
    if (!row) return;
    SFXController::OnVolumeChange.Add(this, [this] { VolumeChange(); });
    // The row's loudness scales the shared level: master 0.5, effects 0.8 and a row of 0.5 give
    // 0.2.
    source->SetVolume(SFXController::EffectsLevel() * row->Volume);
    source->SetClip(row->Clip);
    source->SetLoop(true);
    // The random wait of up to a second keeps emitters that start together from looping in step.
    Invoke(&SoundEmiter::Play, qm::Random::Range(0.f, 1.f));
}

void SoundEmiter::Play() {
    if (qm::AudioSource* s = AudioSource.get()) s->Play();
}

// Repeats the product from Start, since a source keeps the number it was given and not the levels
// behind it.
void SoundEmiter::VolumeChange() {
    const SoundFX* row = SFXController::GetSoundFX(SFXType);
    if (qm::AudioSource* s = AudioSource.get(); s && row)
        s->SetVolume(SFXController::EffectsLevel() * row->Volume);
}

void SoundZone::VisitFields(qm::FieldVisitor& v) {
    v.Field("SFXType", SFXType, kSFXTypeNames);
    v.Field("MaxDistance", MaxDistance);
}

void SoundZone::Start() {
    // The random first delay spreads the zones' checks over different frames. The rating stays 0
    // until the first check and can later be half a second old.
    InvokeRepeating(&SoundZone::UpdateDistance, qm::Random::Range(0.f, 0.5f), 0.5);
}

void SoundZone::UpdateDistance() {
    if (!WizardController::Instance) return;
    DistanceRating = WizDist::DistRating(transform(), MaxDistance);
}

void SoundZone::Update() {
    // Asking every frame makes the sound repeat: a new start happens only once the clip has
    // stopped.
    SFXController::PlayWalkingSound(SFXType, DistanceRating);
}

void ButtonClickSFX::Start() {
    if (auto* b = gameObject()->GetComponent<qm::UIButton>())
        b->onClick.Add(this, [] { SFXController::PlaySoundFX(SFXType::MenuCheck, 1); });
}

void MenuCloseSFX::Start() {
    if (auto* b = gameObject()->GetComponent<qm::UIButton>())
        b->onClick.Add(this, [] { SFXController::PlaySoundFX(SFXType::MenuExit, 1); });
}
