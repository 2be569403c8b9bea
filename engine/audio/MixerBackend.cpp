// The SDL_mixer backend: 44.1 kHz stereo output, each play on a mixer channel of its own
// (more channels are allocated when every one is busy), volumes through Mix_Volume.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace qm {
namespace {

constexpr int kRate = 44100;
constexpr int kFirstChannels = 32;

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
  public:
    bool Open() {
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                Log::Error(std::string("Audio: cannot start SDL audio: ") + SDL_GetError());
                return false;
            }
            // Remembered so that the destructor shuts down SDL audio only if it was started here,
            // not when other code had it running already.
            ownsSubsystem_ = true;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Error(std::string("Audio: cannot open the sound device: ") + Mix_GetError());
            return false;
        }
        opened_ = true;
        channels_ = Mix_AllocateChannels(kFirstChannels);
        serials_.assign(static_cast<size_t>(channels_), 0);
        return true;
    }

    ~MixerBackend() override {
        if (opened_) {
            // Channels are halted before the chunks are freed, since a playing channel still reads
            // its chunk, and the chunks go before the device closes.
            Mix_HaltChannel(-1);
            for (auto& [file, chunk] : chunks_)
                if (chunk) Mix_FreeChunk(chunk);
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Voice Start(const AudioClip& clip, float volume, bool loop, double) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return {};
        int ch = -1;
        for (int i = 0; i < channels_ && ch < 0; ++i)
            if (!Mix_Playing(i)) ch = i;
        // With every channel busy the count doubles, say from 32 to 64, and the second search
        // finds channel 32. Sounds already playing keep their channels and serials.
        if (ch < 0) {
            channels_ = Mix_AllocateChannels(channels_ * 2);
            serials_.resize(static_cast<size_t>(channels_), 0);
            for (int i = 0; i < channels_ && ch < 0; ++i)
                if (!Mix_Playing(i)) ch = i;
            if (ch < 0) return {};
        }
        // Set before the play starts, because a channel keeps the volume its last sound left on
        // it.
        Mix_Volume(ch, MixVolume(volume));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            Log::Error("Sound clip \"" + clip.path() + "\" cannot play: " + Mix_GetError());
            return {};
        }
        // The new serial makes older voices of this channel stale: if serial 7 played on channel 3
        // and serial 12 takes it over, a Stop with 7 does nothing. Counting starts at 1, so the 0
        // of an unused channel matches no voice returned here.
        uint64_t serial = ++serial_;
        serials_[static_cast<size_t>(ch)] = serial;
        return Voice{ch, serial};
    }
    void Stop(Voice v) override {
        if (Owns(v)) Mix_HaltChannel(v.channel);
    }
    bool IsSounding(Voice v, double) const override { return Owns(v) && Mix_Playing(v.channel); }
    void SetVolume(Voice v, float volume) override {
        if (Owns(v)) Mix_Volume(v.channel, MixVolume(volume));
    }
    void StopAll() override { Mix_HaltChannel(-1); }

  private:
    // The range is tested before the index is used, which also turns away the default voice with
    // its channel of -1.
    bool Owns(Voice v) const {
        return v.channel >= 0 && v.channel < channels_ &&
               serials_[static_cast<size_t>(v.channel)] == v.serial;
    }
    // Chunks are kept by file, not resource path, so two paths to one file share one decoded
    // sound. The map owns them until the destructor; a failed load stays as null and is not tried
    // again.
    Mix_Chunk* ChunkOf(const AudioClip& clip) {
        auto it = chunks_.find(clip.file());
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(clip.file().c_str());
        if (!chunk) Log::Error("Sound clip \"" + clip.path() + "\": " + clip.file() + ": " + Mix_GetError());
        chunks_.emplace(clip.file(), chunk); // a failure is told once
        return chunk;
    }

    bool ownsSubsystem_ = false;
    bool opened_ = false;
    int channels_ = 0;
    std::vector<uint64_t> serials_;
    uint64_t serial_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

} // namespace

std::unique_ptr<AudioBackend> MakeMixerBackend() {
    auto b = std::make_unique<MixerBackend>();
    // Dropping the half-opened backend runs its destructor, which undoes what Open had started;
    // the null result makes AudioSystem fall back.
    if (!b->Open()) return nullptr;
    return b;
}

} // namespace qm
