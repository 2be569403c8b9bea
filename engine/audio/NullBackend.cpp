// The headless backend: nothing is heard, but every play sounds for exactly its clip's length
// on the unscaled frame clock (a sound's length is real time: pausing the game or slowing its
// clock does not stretch a sound), and a looping play sounds until it is stopped.
#include <vector>

#include "AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace qm {
namespace {

class NullBackend final : public AudioBackend {
  public:
    Voice Start(const AudioClip& clip, float /*volume*/, bool loop, double now) override {
        size_t i = 0;
        while (i < slots_.size() && Sounding(slots_[i], now))
            ++i;
        if (i == slots_.size()) slots_.emplace_back();
        Slot& s = slots_[i];
        s.serial = ++serial_;
        s.active = true;
        s.loop = loop;
        s.endsAt = now + clip.length();
        return Voice{static_cast<int>(i), s.serial};
    }
    void Stop(Voice v) override {
        if (Slot* s = Find(v)) s->active = false;
    }
    bool IsSounding(Voice v, double now) const override {
        const Slot* s = const_cast<NullBackend*>(this)->Find(v);
        return s && Sounding(*s, now);
    }
    void SetVolume(Voice, float) override {}
    void StopAll() override {
        for (Slot& s : slots_)
            s.active = false;
    }

  private:
    struct Slot {
        uint64_t serial = 0;
        bool active = false;
        bool loop = false;
        double endsAt = 0;
    };
    // A small allowance keeps a clip of exactly N frames from sounding into frame N+1
    // through rounding of the summed frame times.
    static bool Sounding(const Slot& s, double now) { return s.active && (s.loop || now < s.endsAt - 1e-9); }
    Slot* Find(Voice v) {
        if (v.channel < 0 || static_cast<size_t>(v.channel) >= slots_.size()) return nullptr;
        Slot& s = slots_[static_cast<size_t>(v.channel)];
        return s.serial == v.serial ? &s : nullptr;
    }
    std::vector<Slot> slots_;
    uint64_t serial_ = 0;
};

} // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace qm
