#pragma once
// Shared by the audio tests: a world with a null-backend audio system, and WAV files of a
// chosen length written into fresh content folders.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessTest.h"

namespace qmtest {

namespace fs = std::filesystem;

inline const std::string kAudioData = std::string(QM_TEST_FIXTURES) + "/../engine/audio/data";

// A mono 16-bit WAV of `frames` samples at `rate` (a quiet square wave).
inline void WriteWav(const fs::path& p, int frames, int rate = 44100) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + static_cast<uint32_t>(frames) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>((i / 50) % 2 ? 3000 : -3000));
}

// A world with a null-backend audio system and two content folders ("generated" first),
// holding audio/sfx/Half.wav (0.5 s), audio/sfx/Tick.wav (0.1 s) and audio/Song.ogg (0.25 s).
class AudioTest : public HeadlessTest {
  protected:
    void SetUp() override {
        root = fs::path(QM_TEST_BINARY_DIR) / "audio-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        generated = root / "generated";
        content = root / "content";
        WriteWav(content / "audio/sfx/Half.wav", 22050);
        WriteWav(content / "audio/sfx/Tick.wav", 4410);
        fs::create_directories(content / "audio");
        fs::copy_file(kAudioData + "/quarter.ogg", content / "audio/Song.ogg");
        qm::AudioClip::ClearCache();
        qm::AudioClip::SetRoots({generated.string(), content.string()});
        audio = world.AddSystem<qm::AudioSystem>(world, qm::AudioBackendKind::Null);
    }
    void TearDown() override {
        qm::AudioClip::SetRoots({});
        qm::AudioClip::ClearCache();
    }

    qm::AudioSource* MakeSource(const std::string& name, const std::string& clip = "sfx/Half") {
        qm::GameObject* go = world.CreateObject(name);
        auto* s = go->AddComponent<qm::AudioSource>();
        if (!clip.empty()) s->SetClip(clip);
        return s;
    }
    void Frames(int n) { StepFrames(world, n); }

    fs::path root, generated, content;
    qm::World world;
    qm::AudioSystem* audio = nullptr;
};

} // namespace qmtest
