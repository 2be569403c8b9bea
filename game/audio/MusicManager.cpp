/*
 * Keeps a song and an ambient loop running to suit a level, each layer on its own set of players.
 * LoadMusicTable fills the two song lists; PlaySong looks the level up in both and hands what it
 * finds to Play, which fades the old player out before it starts the new one. Loudness is the
 * song's own volume times _targetVolume. That target is 0 until SetVolume is called, so music
 * started earlier is silent until then.
 */
#include "game/audio/MusicManager.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

qm::Ref<MusicManager> MusicManager::Instance;

// A player without a source counts as not playing, so FirstFree can return it; Play then turns it
// down.
bool QMMusicPlayer::playing() const {
    return AudioSource && AudioSource->isPlaying();
}

void MusicManager::Awake() {
    Instance = this;
}

// An unreadable file returns before the lists are cleared, so songs loaded earlier stay.
bool MusicManager::LoadMusicTable(const std::string& file) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!in || j.is_discarded() || !j.is_object() || !j.contains("levels") || !j["levels"].is_object()) {
        qm::Log::Error("The music table " + file + " cannot be read");
        return false;
    }
    // One Song per song name, listing the levels that play it; the fallback first.
    std::map<std::string, size_t> songIndex, ambientIndex;
    // Finds or adds a song; null if its clip does not load. The pointer is good only until the
    // next addition, which may move the entries, so the index maps hold positions instead. The
    // first mention sets the volume: after a fallback "Title" at 0.8, a level naming "Title" at
    // 0.5 still gets 0.8.
    auto song = [&](std::vector<Song>& list, std::map<std::string, size_t>& index, const std::string& name,
                    float volume) -> Song* {
        auto it = index.find(name);
        if (it != index.end()) return &list[it->second];
        const qm::AudioClip* clip = qm::AudioClip::Load("music/" + name);
        if (!clip) return nullptr;
        index[name] = list.size();
        list.push_back(Song{name, clip, volume, {}});
        return &list.back();
    };
    Songs.clear();
    AmbientSounds.clear();
    // Added before the levels so that it sits at the front, where GetSong looks when no song lists
    // the level. Without it, the first level song that loads takes that place.
    if (j.contains("fallback") && j["fallback"].is_object())
        song(Songs, songIndex, j["fallback"].value("song", "Title"), j["fallback"].value("volume", 0.8f));
    for (auto& [name, entry] : j["levels"].items()) {
        std::optional<Levels> level = LevelFromName(name);
        if (!level || !entry.is_object()) continue;
        if (entry.contains("song"))
            if (Song* s =
                    song(Songs, songIndex, entry["song"].get<std::string>(), entry.value("volume", 0.8f)))
                s->Levels.push_back(*level);
        if (entry.contains("ambience"))
            if (Song* s = song(AmbientSounds, ambientIndex, entry["ambience"].get<std::string>(),
                               entry.value("ambienceVolume", 0.6f)))
                s->Levels.push_back(*level);
    }
    return true;
}

const Song* MusicManager::GetSong(Levels level) const {
    for (const Song& s : Songs)
        if (std::find(s.Levels.begin(), s.Levels.end(), level) != s.Levels.end()) return &s;
    return Songs.empty() ? nullptr : &Songs.front();
}

const Song* MusicManager::GetAmbientSound(Levels level) const {
    for (const Song& s : AmbientSounds)
        if (std::find(s.Levels.begin(), s.Levels.end(), level) != s.Levels.end()) return &s;
    return nullptr;
}

namespace {
// When every player is busy the first one is returned although it is still sounding; null means
// the list is empty.
QMMusicPlayer* FirstFree(const std::vector<QMMusicPlayer*>& players) {
    for (QMMusicPlayer* p : players)
        if (!p->playing()) return p;
    return players.empty() ? nullptr : players.front();
}

void FadeTo(QMMusicPlayer* p, float to, std::function<void()> done) {
    qm::AudioSource* s = p->AudioSource.get();
    if (!s) return;
    qm::Tween::Float(
        s, [s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, to, MusicManager::FADE_TIME)
        .SetUpdate(true)
        .OnComplete(std::move(done));
}
} // namespace

QMMusicPlayer* MusicManager::GetFreePlayer() const {
    return FirstFree(MusicPlayers);
}
QMMusicPlayer* MusicManager::GetFreeAmbientPlayer() const {
    return FirstFree(AmbientPlayers);
}

void MusicManager::Play(const Song& song, QMMusicPlayer* newPlayer, QMMusicPlayer*& current) {
    if (current && current->AudioSource && current->AudioSource->clip() == song.AudioClip) return;
    if (!newPlayer || !newPlayer->AudioSource) return;
    newPlayer->CurrentSong = song;
    newPlayer->AudioSource->SetClip(song.AudioClip);
    newPlayer->AudioSource->SetLoop(true);
    // The fade callbacks run after Play has returned, so they keep the address of the member
    // behind current, which lives as long as the manager.
    QMMusicPlayer** slot = &current;
    auto fadeIn = [this, newPlayer, slot] {
        newPlayer->AudioSource->SetVolume(0);
        newPlayer->AudioSource->Play();
        // The target is read when the fade-in begins, so a volume change during the fade-out
        // counts: a song at 0.8 under a target of 0.5 rises to 0.4.
        FadeTo(newPlayer, newPlayer->CurrentSong.Volume * _targetVolume, {});
        *slot = newPlayer;
    };
    if (current) {
        // The slot changes only after this fade, so until then currentPlayer() still gives the old
        // player.
        FadeTo(current, 0, [slot, fadeIn] {
            if (QMMusicPlayer* now = *slot)
                if (now->AudioSource) now->AudioSource->Stop();
            fadeIn();
        });
    } else {
        current = newPlayer;
        fadeIn();
    }
}

void MusicManager::PlaySong(Levels level) {
    // Ambience comes first because the returns below would skip it when the song is missing or
    // already playing.
    PlayAmbience(level);
    const Song* song = GetSong(level);
    if (!song) return;
    // A copy: the new player keeps its song while the list stays as it is.
    Song s = *song;
    if (_currentPlayer && _currentPlayer->AudioSource && _currentPlayer->AudioSource->clip() == s.AudioClip)
        return;
    Play(s, GetFreePlayer(), _currentPlayer);
}

void MusicManager::PlayAmbience(Levels level) {
    const Song* ambience = GetAmbientSound(level);
    // A level without ambience leaves the running loop as it is.
    if (!ambience) return;
    Song s = *ambience;
    Play(s, GetFreeAmbientPlayer(), _currentAmbientPlayer);
}

void MusicManager::SetVolume(float volume) {
    _targetVolume = volume;
    // Idle players are passed over; fadeIn applies _targetVolume when it starts them.
    for (auto* list : {&MusicPlayers, &AmbientPlayers})
        for (QMMusicPlayer* p : *list)
            if (p->playing()) p->AudioSource->SetVolume(p->CurrentSong.Volume * volume);
}
