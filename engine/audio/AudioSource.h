#pragma once
// A sound on an object: a clip, a volume, looping, and an optional fade with distance.
//
// Volume is clamped to 0..1 (NaN reads as 0). What is heard is
//   master volume x volume x distance gain
// refreshed every frame while it sounds, so a volume or master change reaches a sounding
// clip at once.
//
// Positional sound (positional = true): the gain is 1 up to minDistance from the listener,
// falls linearly to 0 at maxDistance, and is 0 beyond; distances are 2D (x, y) in world units.
// maxDistance at or below minDistance makes a hard edge at minDistance. Without a listener
// (AudioSystem::SetListener) or when not positional, the gain is 1.
//
// Play() (re)starts the clip from the beginning; Stop() stops it and every one-shot of the
// source. PlayOneShot(clip, scale) starts an extra, never-looping copy at volume x scale that
// overlaps whatever the source plays; isPlaying() tells only of the Play() sound. Disabling
// the source or destroying its object stops its sounds. A source in a world without an audio
// system, or without a clip, plays nothing and says so in one error line.
#include <string>
#include <vector>

#include "engine/audio/Voice.h"
#include "engine/core/GameObject.h"

namespace qm {

class AudioClip;
class AudioSystem;

class AudioSource : public Behaviour {
  public:
    QM_BEHAVIOUR(AudioSource)

    const AudioClip* clip() const { return clip_; }
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    // Loads the clip by resource path (see AudioClip::Load); false (and one error) if it fails.
    bool SetClip(const std::string& path);

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

    bool positional() const { return positional_; }
    void SetPositional(bool p) { positional_ = p; }
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    // Negative distances read as 0.
    void SetDistanceRange(float minDistance, float maxDistance);

    void Play();
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1);
    void Stop();
    bool isPlaying() const;
    // What is heard now: master x volume x distance gain (0 when there is no audio system).
    float effectiveVolume() const;

    // Scene fields: clip (resource path), volume, loop, playOnAwake, positional, minDistance,
    // maxDistance.
    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    AudioSystem* System() const;
    void Refresh(AudioSystem& sys); // applies the volume to every sounding voice

    const AudioClip* clip_ = nullptr;
    std::string clipPath_; // the scene field, loaded at Start
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool positional_ = false;
    float minDistance_ = 1;
    float maxDistance_ = 20;
    bool loadFailed_ = false;
    bool toldNoSystem_ = false;
    bool toldNoClip_ = false;
    Voice voice_;
    struct Shot {
        Voice voice;
        float scale;
    };
    std::vector<Shot> shots_;
};

} // namespace qm
