#pragma once
// Sounds placed in scenes: an emitter loops its sound, fading with distance
// (of like emitters closer than 1.5 units only the first is heard); a zone plays
// its sound as loud as the wizard is near; buttons give their click sounds.
#include "engine/core/GameObject.h"
#include "game/audio/SFXType.h"

namespace qm {
class AudioSource;
}

class SoundEmiter : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SoundEmiter)
    qm::Ref<qm::AudioSource> AudioSource;
    ::SFXType SFXType = ::SFXType::Candle;
    bool Silence = false;
    float Range = 6;

    void Play();
    void VolumeChange();
    void Awake() override;
    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
};

class SoundZone : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SoundZone)
    ::SFXType SFXType = ::SFXType::GhostFly;
    float MaxDistance = 5;
    float DistanceRating = 0;

    void UpdateDistance();
    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;
};

// On an object with a UI button: its click plays the menu tick.
class ButtonClickSFX : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ButtonClickSFX)
    void Start() override;
};

// On a close button: its click plays the menu's closing sound.
class MenuCloseSFX : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MenuCloseSFX)
    void Start() override;
};
