// The SDL_mixer backend on SDL's dummy audio driver: it opens, plays the clip on a channel and
// stops it. (The dummy driver mixes in real time, so nothing here waits for a sound to end.)
#include <SDL.h>

#include <cstdlib>

#include "tests/engine/audio/AudioTestKit.h"

namespace qmtest {
namespace {

TEST(MixerBackend, PlaysAndStopsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qm::Log::SetEcho(false);
    qm::Log::ClearCapture();
    const fs::path dir = fs::path(QM_TEST_BINARY_DIR) / "audio-test/mixer";
    fs::remove_all(dir);
    WriteWav(dir / "audio/sfx/Long.wav", 44100 * 2);
    qm::AudioClip::ClearCache();
    qm::AudioClip::SetRoots({dir.string()});
    {
        qm::World world;
        auto* audio = world.AddSystem<qm::AudioSystem>(world, qm::AudioBackendKind::Mixer);
        ASSERT_EQ(audio->backend(), qm::AudioBackendKind::Mixer) << qm::Log::Captured().at(0).text;
        std::vector<qm::AudioSource*> sources;
        // More sources than the first channel allocation: each still sounds.
        for (int i = 0; i < 40; ++i) {
            auto* s = world.CreateObject("S" + std::to_string(i))->AddComponent<qm::AudioSource>();
            ASSERT_TRUE(s->SetClip("sfx/Long"));
            s->SetVolume(0.1f);
            s->Play();
            sources.push_back(s);
        }
        for (auto* s : sources)
            EXPECT_TRUE(s->isPlaying());
        sources[3]->Stop();
        EXPECT_FALSE(sources[3]->isPlaying());
        EXPECT_TRUE(sources[4]->isPlaying());
        EXPECT_EQ(audio->CountPlays("sfx/Long"), 40);
        audio->SetMasterVolume(0.5f);
        world.Frame(1.f / 60.f);
    }
    EXPECT_TRUE(qm::Log::Captured().empty());
    qm::AudioClip::SetRoots({});
    qm::AudioClip::ClearCache();
    SDL_Quit();
    qm::Log::SetEcho(true);
}

} // namespace
} // namespace qmtest
