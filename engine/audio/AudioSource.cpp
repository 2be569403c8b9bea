/*
 * Keeps the voices of one source and the settings they are played with. Play and PlayOneShot look
 * up the world's AudioSystem, ask it for a voice at the current effective volume, and keep the
 * handle: one for Play, a list for one-shots. The system calls Refresh back from its Draw and on a
 * master volume change, which carries new volumes to those handles. A clip named by a scene
 * arrives as a path through VisitFields and is loaded in Start, before playOnAwake is acted on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace qm {

namespace {
// NaN is tested first because std::clamp would hand it back unchanged: its comparisons are false
// for NaN.
float Clamp01(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
} // namespace

bool AudioSource::SetClip(const std::string& path) {
    clip_ = AudioClip::Load(path);
    clipPath_ = path;
    // Start reads this to avoid a second load of the same bad path, and Play to leave out its own
    // error line.
    loadFailed_ = clip_ == nullptr;
    return clip_ != nullptr;
}

void AudioSource::SetVolume(float v) {
    volume_ = Clamp01(v);
    if (AudioSystem* sys = System()) Refresh(*sys);
}

void AudioSource::SetDistanceRange(float minDistance, float maxDistance) {
    minDistance_ = std::isnan(minDistance) ? 0.f : std::max(0.f, minDistance);
    maxDistance_ = std::isnan(maxDistance) ? 0.f : std::max(0.f, maxDistance);
}

AudioSystem* AudioSource::System() const {
    GameObject* go = gameObject();
    return go ? go->world().GetSystem<AudioSystem>() : nullptr;
}

void AudioSource::Play() {
    AudioSystem* sys = System();
    if (!sys) {
        if (!toldNoSystem_)
            Log::Error("Audio source on \"" + gameObject()->name() + "\": no audio system in this world");
        toldNoSystem_ = true;
        return;
    }
    // The old voice ends before the clip is checked, so Play without a clip still silences the
    // previous sound.
    if (voice_) sys->Stop(voice_);
    voice_ = {};
    if (!clip_) {
        // A clip that failed to load has already been named in its own error line.
        if (!loadFailed_ && !toldNoClip_)
            Log::Error("Audio source on \"" + gameObject()->name() + "\": Play without a clip");
        toldNoClip_ = true;
        return;
    }
    voice_ = sys->Start(*this, *clip_, effectiveVolume(), loop_, false);
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys || !clip) {
        if (!clip && !toldNoClip_)
            Log::Error("Audio source on \"" + gameObject()->name() + "\": PlayOneShot without a clip");
        if (!clip) toldNoClip_ = true;
        if (!sys && !toldNoSystem_)
            Log::Error("Audio source on \"" + gameObject()->name() + "\": no audio system in this world");
        if (!sys) toldNoSystem_ = true;
        return;
    }
    std::erase_if(shots_, [sys](const Shot& s) { return !sys->IsSounding(s.voice); });
    float scale = Clamp01(volumeScale);
    Voice v = sys->Start(*this, *clip, effectiveVolume() * scale, false, true);
    // The scale stays beside the voice so Refresh can apply it again. At full master and gain,
    // volume 0.5 with scale 0.4 starts at 0.2; lowering the volume to 0.25 brings it to 0.1.
    if (v) shots_.push_back({v, scale});
}

void AudioSource::Stop() {
    AudioSystem* sys = System();
    if (sys) {
        if (voice_) sys->Stop(voice_);
        for (const Shot& s : shots_)
            sys->Stop(s.voice);
    }
    voice_ = {};
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = System();
    return sys && voice_ && sys->IsSounding(voice_);
}

float AudioSource::effectiveVolume() const {
    AudioSystem* sys = System();
    if (!sys) return 0;
    return sys->masterVolume() * volume_ * sys->DistanceGain(*this);
}

void AudioSource::Refresh(AudioSystem& sys) {
    float v = sys.masterVolume() * volume_ * sys.DistanceGain(*this);
    if (voice_) sys.SetVoiceVolume(voice_, v);
    for (const Shot& s : shots_)
        sys.SetVoiceVolume(s.voice, v * s.scale);
}

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clipPath_);
    v.Field("volume", volume_);
    v.Field("loop", loop_);
    v.Field("playOnAwake", playOnAwake_);
    v.Field("positional", positional_);
    v.Field("minDistance", minDistance_);
    v.Field("maxDistance", maxDistance_);
    // Values written by a scene or template are held to their ranges too.
    volume_ = Clamp01(volume_);
    SetDistanceRange(minDistance_, maxDistance_);
}

void AudioSource::Start() {
    // A clip set from code before Start wins over the scene's path.
    if (!clip_ && !clipPath_.empty() && !loadFailed_) SetClip(clipPath_);
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace qm
