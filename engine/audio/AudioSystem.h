#pragma once
// The audio system of a world: the sound backend, the master volume, the listener, and the
// record of every play.
//
//   auto* audio = world.AddSystem<AudioSystem>(world, AudioBackendKind::Null); // headless
//   auto* audio = world.AddSystem<AudioSystem>(world, AudioBackendKind::Mixer); // a real game
//
// Backends, chosen at creation:
// - Mixer: SDL_mixer at 44.1 kHz; every play sounds on a mixer channel of its own, with its
//   volume set through Mix_Volume. When the device cannot be opened the system logs one error
//   and runs on the null backend, so the game goes on without sound.
// - Null (headless runs and tests): nothing is heard, but a play sounds for exactly its
//   clip's length counted on the world's UNSCALED frame clock (GameClock::unscaledTime), since
//   a sound's length is real time: a time scale of 0 does not hold a sound. A looping play
//   sounds until it is stopped.
//
// Every play on either backend is recorded (clip path, starting volume, times), for tests and
// tools. Each frame (the system's Draw hook) the volumes of sounding sources are refreshed:
// master volume, source volume and distance fade.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Voice.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace qm {

class AudioBackend;
class AudioClip;
class AudioSource;

enum class AudioBackendKind { Null, Mixer };

struct AudioPlay {
    std::string clip;    // the clip's resource path
    std::string source;  // the name of the source's object
    float volume = 0;    // the volume it started at (master x source x one-shot scale x distance)
    double time = 0;     // the unscaled frame clock when it started
    double gameTime = 0; // the game clock when it started
    bool loop = false;
    bool oneShot = false; // started by PlayOneShot
};

class AudioSystem : public WorldSystem {
  public:
    AudioSystem(World& world, AudioBackendKind kind);
    ~AudioSystem() override;

    // The backend really in use (Null when the mixer could not open).
    AudioBackendKind backend() const { return kind_; }

    // The master volume, clamped to 0..1 (1 by default); sounding sources follow at once.
    float masterVolume() const { return master_; }
    void SetMasterVolume(float v);

    // The listener for positional sources: an object (usually the camera or the wizard).
    // Without one, positional sources play unfaded.
    void SetListener(GameObject* listener) { listener_ = listener; }
    GameObject* listener() const { return listener_.get(); }

    // Every play since the last ClearPlays() (the oldest are dropped past 4096).
    const std::vector<AudioPlay>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    int CountPlays(const std::string& clipPath) const;

    // Stops every sound (scene loads do this for sources that go with the scene by
    // themselves; this is for pause menus and shutdown).
    void StopAll();

    double now() const { return world_->clock().unscaledTime; }
    void Draw() override;

  private:
    friend class AudioSource;
    Voice Start(AudioSource& source, const AudioClip& clip, float volume, bool loop, bool oneShot);
    void Stop(Voice v);
    bool IsSounding(Voice v) const;
    void SetVoiceVolume(Voice v, float volume);
    // Distance fade for a positional source at a position.
    float DistanceGain(const AudioSource& source) const;

    World* world_;
    AudioBackendKind kind_;
    std::unique_ptr<AudioBackend> backend_;
    float master_ = 1;
    Ref<GameObject> listener_;
    std::vector<Ref<AudioSource>> sounding_;
    std::vector<AudioPlay> plays_;
};

} // namespace qm
