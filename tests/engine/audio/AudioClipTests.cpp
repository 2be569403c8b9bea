// Clips by resource path: lengths from WAV and Ogg headers, the order of the content folders,
// refused paths and missing files.
#include "tests/engine/audio/AudioTestKit.h"

namespace qmtest {
namespace {

using qm::AudioClip;
using qm::Log;
using qm::LogLevel;

// path() gives back the path as it was asked for, with or without an extension, while file() names
// the file found on disk. The lengths follow from the fixture's sample counts: Half.wav has 22050
// samples at 44100 a second, so 0.5 s.
TEST_F(AudioTest, ClipsKnowTheirFileAndLength) {
    struct Case {
        std::string path;
        std::string file;
        double seconds;
    };
    const Case cases[] = {
        {"sfx/Half", "audio/sfx/Half.wav", 0.5}, {"sfx/Half.wav", "audio/sfx/Half.wav", 0.5},
        {"sfx/Tick", "audio/sfx/Tick.wav", 0.1}, {"Song", "audio/Song.ogg", 0.25}, // no .wav: the .ogg
        {"Song.ogg", "audio/Song.ogg", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const AudioClip* clip = AudioClip::Load(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->path(), c.path);
        EXPECT_EQ(fs::path(clip->file()), content / c.file);
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6);
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_EQ(clip->channels(), 1);
    }
    // Trying .wav before settling on Song.ogg must leave no trace in the log.
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(AudioTest, GeneratedClipsWinOverHandMadeOnes) {
    // 13230 samples make 0.3 s against 0.5 s for the clip of the same name in the content folder,
    // so the length also tells which one was read.
    WriteWav(generated / "audio/sfx/Half.wav", 4410 * 3);
    const AudioClip* clip = AudioClip::Load("sfx/Half");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(fs::path(clip->file()), generated / "audio/sfx/Half.wav");
    EXPECT_NEAR(clip->length(), 0.3, 1e-6);
}

TEST_F(AudioTest, RefusedPathsGiveOneErrorAndNoClip) {
    // A link inside the content folder that points out of it.
    WriteWav(root / "outside/Secret.wav", 441);
    // Nothing in the text "sfx/Link" gives it away: only where the link leads can get it refused.
    fs::create_symlink(root / "outside/Secret.wav", content / "audio/sfx/Link.wav");
    struct Case {
        std::string path;
        std::string reason;
    };
    // The length 10 keeps the NUL and the x after it in the string. Without it the string would
    // end at the NUL and name the good clip "sfx/Half".
    const Case cases[] = {
        {"", "no path given"},
        {"/etc/passwd", "the path is absolute"},
        {"../outside/Secret", "the path holds \"..\""},
        {"sfx\\Half", "the path holds a backslash"},
        {std::string("sfx/Half\0x", 10), "the path holds a NUL character"},
        {"sfx/Link", "lies outside the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Log::ClearCapture();
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        EXPECT_EQ(AudioClip::Load(c.path), nullptr); // told once
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "Sound clip \"")) << Log::Captured()[0].text;
        EXPECT_NE(Log::Captured()[0].text.find(c.reason), std::string::npos) << Log::Captured()[0].text;
    }
}

TEST_F(AudioTest, MissingAndBrokenClipsNameThemselvesOnce) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first Load.
    std::ofstream(content / "audio/sfx/Broken.wav") << "not a sound at all";
    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {"sfx/Nope", "Sound clip \"sfx/Nope\" not found (looked for "},
        {"sfx/Broken", "Sound clip \"sfx/Broken\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Log::ClearCapture();
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        EXPECT_EQ(AudioClip::Load(c.path), nullptr);
        EXPECT_EQ(Log::Count(LogLevel::Error, c.says), 1);
        // With the count above, this means the second Load added no line of any kind.
        EXPECT_EQ(Log::Captured().size(), 1u);
    }
    // The missing clip's line lists where it was looked for.
    Log::ClearCapture();
    // The failure above is remembered and would keep this Load silent; with the cache cleared it
    // reports again.
    AudioClip::ClearCache();
    AudioClip::Load("sfx/Nope");
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find((generated / "audio/sfx/Nope.wav").string()), std::string::npos);
    EXPECT_NE(Log::Captured()[0].text.find((content / "audio/sfx/Nope.ogg").string()), std::string::npos);
}

TEST_F(AudioTest, NewRootsFindWhatTheOldOnesLackedAndKeepHandedOutClips) {
    const AudioClip* half = AudioClip::Load("sfx/Half");
    ASSERT_NE(half, nullptr);
    // This miss must not outlive the change of roots below.
    EXPECT_EQ(AudioClip::Load("sfx/Later"), nullptr);
    WriteWav(root / "more/audio/sfx/Later.wav", 441);
    AudioClip::SetRoots({(root / "more").string(), content.string()});
    const AudioClip* later = AudioClip::Load("sfx/Later");
    ASSERT_NE(later, nullptr);
    EXPECT_NEAR(later->length(), 0.01, 1e-6);
    // The pointer dates from before SetRoots, so changing the roots must not free or reload clips
    // already handed out.
    EXPECT_NEAR(half->length(), 0.5, 1e-6); // still valid
}

} // namespace
} // namespace qmtest
