#pragma once
// The game's sound-effect player: a fixed pool of 20 audio sources and the
// table that gives each sound type its clip and loudness, under the one master
// volume of the game (which the music follows too). Every request is also kept
// in a record that tests and tools read.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/audio/SFXType.h"

namespace qm {
class AudioClip;
class AudioSource;
} // namespace qm

struct SoundFX {
    std::string Name;
    SFXType type = SFXType::Laugh1;
    float Volume = 1;
    const qm::AudioClip* Clip = nullptr;
};

class SFXController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SFXController)
    static constexpr int MaxNumSounds = 20;
    static constexpr const char* MasterVolumeKey = "MasterVolume";

    std::vector<SoundFX> SoundFXs;
    qm::Prefab ProtoAudioSource{"PooledAudioSource"};
    static qm::Ref<SFXController> _instance;
    static std::vector<qm::Ref<qm::AudioSource>> _audioSources;
    static float MasterVolume;
    // Beside the master volume, the player's loudness of the music and of the sound
    // effects (0 to 1 each, stored under their own keys); each multiplies the master.
    static constexpr const char* MusicVolumeKey = "MusicVolume2.0.3";
    static constexpr const char* EffectsVolumeKey = "EffectsVolume2.0.3";
    static float MusicVolume;
    static float EffectsVolume;
    // What the music and the effects play at: the master times their own.
    static float MusicLevel() { return MasterVolume * MusicVolume; }
    static float EffectsLevel() { return MasterVolume * EffectsVolume; }
    static void ChangeMusicVolume(float val);
    static void ChangeEffectsVolume(float val);
    static qm::Event OnVolumeChange;

    static void PlaySoundFX(SFXType type, float distanceVolume);
    // Plays only when the type's clip is not already sounding.
    static void PlayWalkingSound(SFXType type, float distanceVolume);
    // The first row for the type; null, with the error "SOUND FX NOT IMPLEENTED: " and
    // the type's name logged, when the table lacks it.
    static const SoundFX* GetSoundFX(SFXType type);
    static void PlayRandomLaugh();
    static void ChangeMasterVolume(float val);
    static void CheckForMasterVolume();
    void CreateAudioSources();
    static void CheckIfSoundAlreadyPlaying(const qm::AudioClip* clip);
    // Reads the table of content/audio/SoundTable.json.
    bool LoadSoundTable(const std::string& file);

    void Awake() override;
    void Start() override;

    // What was started since the last ClearPlayed() (for tests and tools).
    struct Played {
        SFXType type;
        float distanceVolume;
        double time;
    };
    static const std::vector<Played>& PlayedSounds();
    static void ClearPlayed();
    static int CountPlayed(SFXType type);

  private:
    static void Record(SFXType type, float distanceVolume);
    static void StartOn(qm::AudioSource& source, const SoundFX& row, float volume);
};
