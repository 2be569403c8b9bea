/*
 * Hands sources' plays to one backend and keeps two lists beside it: a log of plays and the
 * sources that may still be heard. Start enters a successful play in both; Draw later drops
 * sources whose sounds have ended and has the rest reapply their volume. SetMasterVolume and
 * StopAll walk the same source list. A listed source may be gone by then, so each walk checks its
 * ref for null.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace qm {

namespace {
constexpr size_t kMaxPlays = 4096;
}

AudioSystem::AudioSystem(World& world, AudioBackendKind kind) : world_(&world), kind_(kind) {
    if (kind == AudioBackendKind::Mixer) {
        backend_ = MakeMixerBackend();
        if (!backend_) {
            Log::Error("Audio: playing without sound (the null backend)");
            kind_ = AudioBackendKind::Null;
        }
    }
    if (!backend_) backend_ = MakeNullBackend();
}

AudioSystem::~AudioSystem() {
    backend_->StopAll();
}

void AudioSystem::Stop(Voice v) {
    backend_->Stop(v);
}
bool AudioSystem::IsSounding(Voice v) const {
    return backend_->IsSounding(v, now());
}
void AudioSystem::SetVoiceVolume(Voice v, float volume) {
    backend_->SetVolume(v, volume);
}

void AudioSystem::SetMasterVolume(float v) {
    master_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    for (auto& ref : sounding_)
        if (AudioSource* s = ref.get()) s->Refresh(*this);
}

int AudioSystem::CountPlays(const std::string& clipPath) const {
    return static_cast<int>(
        std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlay& p) { return p.clip == clipPath; }));
}

void AudioSystem::StopAll() {
    for (auto& ref : sounding_)
        if (AudioSource* s = ref.get()) s->Stop();
    sounding_.clear();
    backend_->StopAll();
}

Voice AudioSystem::Start(AudioSource& source, const AudioClip& clip, float volume, bool loop, bool oneShot) {
    Voice v = backend_->Start(clip, volume, loop, now());
    if (!v) return v;
    // A full log loses its oldest 2048 entries at once, so the shift of the whole vector comes
    // once in 2048 plays, not on each.
    if (plays_.size() >= kMaxPlays) plays_.erase(plays_.begin(), plays_.begin() + kMaxPlays / 2);
    plays_.push_back(
        {clip.path(), source.gameObject()->name(), volume, now(), world_->time(), loop, oneShot});
    // A source is listed once however many voices it has: a one-shot over its sounding clip adds
    // no second entry.
    if (std::find(sounding_.begin(), sounding_.end(), &source) == sounding_.end())
        sounding_.emplace_back(&source);
    return v;
}

float AudioSystem::DistanceGain(const AudioSource& source) const {
    GameObject* l = listener_.get();
    if (!source.positional() || !l || !source.gameObject()) return 1;
    Vec3 a = source.gameObject()->transform().position();
    Vec3 b = l->transform().position();
    float d = std::hypot(a.x - b.x, a.y - b.y);
    float lo = source.minDistance(), hi = source.maxDistance();
    if (d <= lo) return 1;
    // Testing hi <= lo here keeps the division below from a zero span. With a range of 1 to 20, a
    // distance of 10.5 gives 1 - 9.5 / 19 = 0.5.
    if (hi <= lo || d >= hi) return 0;
    return 1 - (d - lo) / (hi - lo);
}

void AudioSystem::Draw() {
    // Sources whose sounds have all ended leave the list; the others follow the listener.
    std::erase_if(sounding_, [this](const Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        if (!s) return true;
        std::erase_if(s->shots_, [this](const AudioSource::Shot& shot) { return !IsSounding(shot.voice); });
        // An ended voice is cleared so that the source stays listed only while this voice or a
        // one-shot remains.
        if (s->voice_ && !IsSounding(s->voice_)) s->voice_ = {};
        return !s->voice_ && s->shots_.empty();
    });
    for (auto& ref : sounding_)
        if (AudioSource* s = ref.get()) s->Refresh(*this);
}

} // namespace qm
