/*
 * Plays sound effects through a fixed pool of audio sources and keeps the master, music and
 * effects volumes. A play request finds the sound's row in the loaded table, then starts it on the
 * first idle source of the pool. Awake reads the stored volumes, makes this controller the current
 * one and builds the pool; Start then hands the music level to MusicManager. The pool, the volumes
 * and a log of played sounds are static, so requests are logged even while there is no controller.
 * Changing a volume stores it and tells the listeners of OnVolumeChange.
 */
#include "game/audio/SFXController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/MusicManager.h"

qm::Ref<SFXController> SFXController::_instance;
std::vector<qm::Ref<qm::AudioSource>> SFXController::_audioSources;
float SFXController::MasterVolume = 1.f;
float SFXController::MusicVolume = 1.f;
float SFXController::EffectsVolume = 1.f;
qm::Event SFXController::OnVolumeChange;

namespace {
// A static inside the function is made at its first use, so the log exists whatever order the
// program's globals are initialised in.
std::vector<SFXController::Played>& Log() {
    static std::vector<SFXController::Played> log;
    return log;
}
// A new run has played no sound, has no sources of an earlier controller, and plays at full volume
// until its controller reads the stored one.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the sound effects", [] {
    Log().clear();
    SFXController::_audioSources.clear();
    SFXController::MasterVolume = 1.f;
    SFXController::MusicVolume = 1.f;
    SFXController::EffectsVolume = 1.f;
    SFXController::OnVolumeChange.Clear();
});
} // namespace

void SFXController::Record(SFXType type, float distanceVolume) {
    qm::World* w = qm::World::CurrentOrNull();
    Log().push_back({type, distanceVolume, w ? w->time() : 0.0});
    // Keeps the log bounded: the 4097th entry drops the oldest 2048 and leaves 2049. Counts over a
    // long run therefore cover only the recent part.
    if (Log().size() > 4096) Log().erase(Log().begin(), Log().begin() + 2048);
}

// This is the live log, not a copy: a later Record or ClearPlayed changes it and can invalidate
// iterators into it.
const std::vector<SFXController::Played>& SFXController::PlayedSounds() {
    return Log();
}
void SFXController::ClearPlayed() {
    Log().clear();
}
// Counts what was logged, which for PlaySoundFX includes requests that found no row or no idle
// source.
int SFXController::CountPlayed(SFXType type) {
    return static_cast<int>(
        std::count_if(Log().begin(), Log().end(), [&](const Played& p) { return p.type == type; }));
}

void SFXController::Awake() {
    CheckForMasterVolume();
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
    CreateAudioSources();
}

void SFXController::Start() {
    if (MusicManager* m = MusicManager::Instance.get()) m->SetVolume(MusicLevel());
}

// Fills the pool with up to MaxNumSounds sources, the limit on effects sounding at once. They are
// children of this controller. A copy that cannot be made or has no AudioSource is left out, so
// the pool may be smaller.
void SFXController::CreateAudioSources() {
    _audioSources.clear();
    for (int i = 0; i < MaxNumSounds; ++i) {
        qm::GameObject* go = world().Instantiate(ProtoAudioSource, {0, 0, 0}, 0, &transform());
        if (auto* s = go ? go->GetComponent<qm::AudioSource>() : nullptr) _audioSources.push_back(s);
    }
}

// A fault in the file as a whole returns false and leaves the earlier table in place; a bad row is
// skipped and the rest still load. True therefore does not promise that a given sound has a row.
bool SFXController::LoadSoundTable(const std::string& file) {
    std::ifstream in(file);
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!in || j.is_discarded() || !j.is_object()) {
        qm::Log::Error("The sound table " + file + " cannot be read");
        return false;
    }
    // {"sounds": [{"type": "WizardShoot", "clip": "sfx/WizardShoot", "volume": 1.0}, ...]}
    if (!j.contains("sounds") || !j["sounds"].is_array()) {
        qm::Log::Error("The sound table " + file + " has no list \"sounds\"");
        return false;
    }
    SoundFXs.clear();
    for (const nlohmann::json& it : j["sounds"]) {
        if (!it.is_object() || !it.contains("type") || !it["type"].is_string()) continue;
        std::string name = it["type"].get<std::string>();
        auto found = std::find(kSFXTypeNames.begin(), kSFXTypeNames.end(), name);
        if (found == kSFXTypeNames.end()) {
            qm::Log::Error("The sound table " + file + " names an unknown sound \"" + name + "\"");
            continue;
        }
        SoundFX row;
        row.Name = name;
        // The position of the name is the enum value, so kSFXTypeNames must keep the order of
        // SFXType: a name found at index 5 becomes the sound with value 5.
        row.type = static_cast<SFXType>(found - kSFXTypeNames.begin());
        row.Volume = it.value("volume", 1.f);
        // Without a "clip" the name picks the file, so "WizardShoot" loads "sfx/WizardShoot". Rows
        // whose clip does not load are dropped, so a row in the table has a clip.
        row.Clip = qm::AudioClip::Load(it.value("clip", "sfx/" + name));
        if (row.Clip) SoundFXs.push_back(row);
    }
    return true;
}

// The first row of a type wins if the table lists it twice. The pointer leads into SoundFXs and is
// no longer valid once the table is loaded again. A missing controller logs the same error as a
// missing row.
const SoundFX* SFXController::GetSoundFX(SFXType type) {
    if (SFXController* c = _instance.get())
        for (const SoundFX& row : c->SoundFXs)
            if (row.type == type) return &row;
    qm::Log::Error("SOUND FX NOT IMPLEENTED: " + std::string(SFXTypeName(type)));
    return nullptr;
}

// Sources are used again for other sounds, so clip, loop and volume are all set anew before each
// start.
void SFXController::StartOn(qm::AudioSource& source, const SoundFX& row, float volume) {
    source.SetClip(row.Clip);
    source.SetLoop(false);
    source.SetVolume(volume);
    source.Play();
}

void SFXController::PlaySoundFX(SFXType type, float distanceVolume) {
    // Logged before anything can fail and before the volume is lowered, so the log holds what the
    // caller asked for.
    Record(type, distanceVolume);
    if (!_instance) return;
    const SoundFX* row = GetSoundFX(type);
    if (!row) return;
    // Each copy already sounding makes a new one quieter.
    for (auto& s : _audioSources)
        if (s && s->isPlaying() && s->clip() == row->Clip) distanceVolume *= 0.9f;
    // With two copies sounding, a distance volume of 1 has become 0.81 here; a row volume of 0.5
    // and an effects level of 1 then start the new copy at 0.405.
    for (auto& s : _audioSources)
        if (s && !s->isPlaying()) {
            StartOn(*s, *row, distanceVolume * (EffectsLevel() * row->Volume));
            return;
        }
    // A full pool drops the sound.
}

// Keeps at most one copy of a step sound going, so it can be called repeatedly while walking. With
// a controller, only a sound that really starts is logged, unlike in PlaySoundFX. A negative
// distance volume is ignored; zero still plays, silently.
void SFXController::PlayWalkingSound(SFXType type, float distanceVolume) {
    if (distanceVolume < 0) return;
    if (!_instance) {
        Record(type, distanceVolume);
        return;
    }
    const SoundFX* row = GetSoundFX(type);
    if (!row) return;
    // Compares clips, not types, so two types that share a clip also hold each other back.
    for (auto& s : _audioSources)
        if (s && s->isPlaying() && s->clip() == row->Clip) return;
    for (auto& s : _audioSources)
        if (s && !s->isPlaying()) {
            Record(type, distanceVolume);
            StartOn(*s, *row, EffectsLevel() * row->Volume * distanceVolume);
            return;
        }
}

void SFXController::PlayRandomLaugh() {
    static constexpr SFXType laughs[] = {SFXType::Laugh1, SFXType::Laugh2, SFXType::Laugh3};
    // The bound 3 is the number of entries in `laughs` and has to change with the list.
    PlaySoundFX(laughs[qm::Random::Range(0, 3)], 1);
}

// Music follows at once through MusicManager. Effects take their level when they start, so those
// already sounding keep the old one.
void SFXController::ChangeMasterVolume(float val) {
    MasterVolume = val;
    qm::Store().SetFloat(MasterVolumeKey, val);
    if (MusicManager* m = MusicManager::Instance.get()) m->SetVolume(MusicLevel());
    OnVolumeChange.Invoke();
}

namespace {
// A stored loudness beyond the sliders' range 0 to 1 is taken at the nearest end, one that
// is no number at full volume; either is said once and stored mended.
float StoredVolume(const char* key) {
    const float stored = qm::Store().GetFloat(key, 1.f);
    // NaN fails both comparisons and so goes on to be mended.
    if (stored >= 0 && stored <= 1) return stored;
    // A stored 1.7 becomes 1 and -0.2 becomes 0; NaN and both infinities become 1.
    float v = std::isfinite(stored) ? std::clamp(stored, 0.f, 1.f) : 1.f;
    qm::Log::Error("Stored " + std::string(key) + " " + std::to_string(stored) +
                   " is out of range (0 to 1); using " + std::to_string(v));
    qm::Store().SetFloat(key, v);
    return v;
}
} // namespace

void SFXController::ChangeMusicVolume(float val) {
    MusicVolume = std::clamp(val, 0.f, 1.f);
    qm::Store().SetFloat(MusicVolumeKey, MusicVolume);
    if (MusicManager* m = MusicManager::Instance.get()) m->SetVolume(MusicLevel());
    OnVolumeChange.Invoke();
}

// MusicManager is not told, since this volume touches only effects started from now on.
void SFXController::ChangeEffectsVolume(float val) {
    EffectsVolume = std::clamp(val, 0.f, 1.f);
    qm::Store().SetFloat(EffectsVolumeKey, EffectsVolume);
    OnVolumeChange.Invoke();
}

// Fills the three volumes without invoking OnVolumeChange; a key never stored reads as 1.
void SFXController::CheckForMasterVolume() {
    MasterVolume = StoredVolume(MasterVolumeKey);
    MusicVolume = StoredVolume(MusicVolumeKey);
    EffectsVolume = StoredVolume(EffectsVolumeKey);
}

// Stops every pooled source sounding this clip, which also frees those sources for new sounds.
void SFXController::CheckIfSoundAlreadyPlaying(const qm::AudioClip* clip) {
    for (auto& s : _audioSources)
        if (s && s->isPlaying() && s->clip() == clip) s->Stop();
}
