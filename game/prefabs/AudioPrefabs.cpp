// The sound-effect controller with its pool of sources, and the music manager
// with two players for songs and two for ambient loops. Both live for the run.
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/app/GameSetup.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/audio/SoundEmiter.h"
#include "game/prefabs/Prefabs.h"

namespace {
QMMusicPlayer* Player(qm::GameObject& parent, const char* name) {
    qm::GameObject* go = parent.world().CreateObject(name, &parent.transform());
    auto* source = go->AddComponent<qm::AudioSource>();
    source->SetLoop(true);
    auto* p = go->AddComponent<QMMusicPlayer>();
    p->AudioSource = source;
    return p;
}
} // namespace

void RegisterSoundPlacePrefabs();

void RegisterAudioPrefabs() {
    RegisterSoundPlacePrefabs();
    qm::Prefab::Register("PooledAudioSource", [](qm::GameObject& go) { go.AddComponent<qm::AudioSource>(); });

    qm::Prefab::Register("SFXController", [](qm::GameObject& go) {
        auto* sfx = go.AddComponent<SFXController>();
        sfx->LoadSoundTable(ContentPaths::Default().content + "/audio/SoundTable.json");
    });

    qm::Prefab::Register("MusicManager", [](qm::GameObject& go) {
        auto* music = go.AddComponent<MusicManager>();
        music->MusicPlayers = {Player(go, "MusicPlayer1"), Player(go, "MusicPlayer2")};
        music->AmbientPlayers = {Player(go, "AmbientPlayer1"), Player(go, "AmbientPlayer2")};
        music->LoadMusicTable(ContentPaths::Default().content + "/audio/MusicTable.json");
    });
}

void RegisterSoundPlacePrefabs() {
    // A looping sound placed in a scene (a candle, lava), heard within its Range.
    qm::Prefab::Register("SoundEmiter", [](qm::GameObject& go) {
        go.AddComponent<qm::AudioSource>();
        go.AddComponent<SoundEmiter>();
    });
    qm::Prefab::Register("SoundZone", [](qm::GameObject& go) { go.AddComponent<SoundZone>(); });
}
