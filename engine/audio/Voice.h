#pragma once
// A sounding play, as the audio backend tells it apart: its channel (or slot) and a serial that
// changes whenever the channel is taken again, so a stale voice never reaches a new sound.
#include <cstdint>

namespace qm {

struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    explicit operator bool() const { return channel >= 0; }
};

} // namespace qm
