#pragma once
// The two layers of background sound, a song and an ambient loop, chosen by the
// level about to be shown. A song shared by two levels plays on without a break;
// otherwise the old one fades out for a second and the new one fades in.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/state/Levels.h"

namespace qm {
class AudioClip;
class AudioSource;
} // namespace qm

struct Song {
    std::string Name;
    const qm::AudioClip* AudioClip = nullptr;
    float Volume = 1;
    std::vector<::Levels> Levels;
};

// One player of a layer: a source and the song it was last given.
class QMMusicPlayer : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(QMMusicPlayer)
    qm::Ref<qm::AudioSource> AudioSource;
    Song CurrentSong;
    bool playing() const;
};

class MusicManager : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MusicManager)
    static qm::Ref<MusicManager> Instance;
    static constexpr float FADE_TIME = 1.0f;
    std::vector<Song> Songs; // the first is also the fallback
    std::vector<Song> AmbientSounds;
    std::vector<QMMusicPlayer*> MusicPlayers;
    std::vector<QMMusicPlayer*> AmbientPlayers;

    void PlaySong(Levels level);
    void PlayAmbience(Levels level);
    void SetVolume(float volume);
    const Song* GetSong(Levels level) const;
    const Song* GetAmbientSound(Levels level) const;
    QMMusicPlayer* GetFreePlayer() const;
    QMMusicPlayer* GetFreeAmbientPlayer() const;
    QMMusicPlayer* currentPlayer() const { return _currentPlayer; }
    QMMusicPlayer* currentAmbientPlayer() const { return _currentAmbientPlayer; }
    // Reads content/audio/MusicTable.json: songs and ambience by level name.
    bool LoadMusicTable(const std::string& file);

    void Awake() override;

  private:
    void Play(const Song& song, QMMusicPlayer* newPlayer, QMMusicPlayer*& current);
    float _targetVolume = 0;
    QMMusicPlayer* _currentPlayer = nullptr;
    QMMusicPlayer* _currentAmbientPlayer = nullptr;
};
