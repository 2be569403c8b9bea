#pragma once
// The game's sound-effect player. Until the audio layer and the sound table
// arrive, it keeps the record of what was asked for (which tests read) and
// treats a walking sound as sounding for a fixed step length, so footsteps
// repeat at their natural rate.
#include <vector>

#include "game/audio/SFXType.h"

class SFXController {
  public:
    struct Played {
        SFXType type;
        float distanceVolume;
        double time;
    };

    static void PlaySoundFX(SFXType type, float distanceVolume);
    // Plays only when the type's clip is not already sounding.
    static void PlayWalkingSound(SFXType type, float distanceVolume);
    // One of the three laughs, at random.
    static void PlayRandomLaugh();

    // What was played since the last ClearPlayed() (for tests and tools).
    static const std::vector<Played>& PlayedSounds();
    static void ClearPlayed();
    static int CountPlayed(SFXType type);
};
