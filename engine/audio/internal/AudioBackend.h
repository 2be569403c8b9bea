#pragma once
// What the audio system asks of a sound device. Internal to engine/audio.
#ifndef QM_INSIDE_qm_audio
#error "AudioBackend.h is internal to engine/audio: use AudioSystem.h and AudioSource.h"
#endif
#include <memory>

#include "engine/audio/Voice.h"

namespace qm {

class AudioClip;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts the clip at a volume of 0..1, looping or once. `now` is the unscaled frame
    // clock in seconds. An empty voice when it cannot sound (the reason is logged).
    virtual Voice Start(const AudioClip& clip, float volume, bool loop, double now) = 0;
    virtual void Stop(Voice v) = 0;
    virtual bool IsSounding(Voice v, double now) const = 0;
    virtual void SetVolume(Voice v, float volume) = 0;
    virtual void StopAll() = 0;
};

std::unique_ptr<AudioBackend> MakeNullBackend();
// Null (with one error line) when the device or the mixer cannot be opened.
std::unique_ptr<AudioBackend> MakeMixerBackend();

} // namespace qm
