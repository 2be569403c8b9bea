// Sources on the null backend: playing over frames, stopping, loops, one-shots, volumes,
// distance fades, missing clips and the record of plays.
#include <cmath>
#include <limits>

#include "tests/engine/audio/AudioTestKit.h"

namespace qmtest {
namespace {

using qm::AudioClip;
using qm::AudioSource;
using qm::Log;
using qm::LogLevel;

TEST_F(AudioTest, APlaySoundsForItsClipsLengthOnTheFrameClock) {
    AudioSource* s = MakeSource("Bell"); // 0.5 s = 30 frames
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // 29 frames are about 0.483 s, just short of the clip's 0.5 s; the next frame reaches it.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());

    // Play again restarts from the beginning; a Play halfway restarts the count.
    s->Play();
    Frames(20);
    s->Play();
    // By now 49 frames have passed since the earlier Play, well over the clip's 30, so only a
    // count begun anew keeps it sounding.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    // A restart counts as a play of its own: one at the top and two here.
    EXPECT_EQ(audio->CountPlays("sfx/Half"), 3);
}

TEST_F(AudioTest, SoundLengthIsRealTimeNotGameTime) {
    AudioSource* s = MakeSource("Bell");
    world.clock().timeScale = 0; // a paused game
    s->Play();
    // At time scale 0 the game clock stands still, yet 30 frames of 1/60 s still use up the 0.5 s.
    Frames(30);
    EXPECT_FALSE(s->isPlaying());
    world.clock().timeScale = 3;
    s->Play();
    // At scale 3 these frames are 1.45 s of game time, nearly three lengths of the clip. Still
    // sounding shows that the scale doesn't shorten it.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, StopEndsTheSoundAndItsOneShots) {
    AudioSource* s = MakeSource("Bell");
    s->Play();
    s->PlayOneShot(AudioClip::Load("sfx/Tick"));
    // About 0.033 s in, both the 0.5 s clip and the 0.1 s one-shot are unfinished, so Stop meets
    // them while they sound.
    Frames(2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Stop(); // twice is harmless
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ALoopSoundsUntilStopped) {
    AudioSource* s = MakeSource("Hum");
    s->SetLoop(true);
    s->Play();
    Frames(300); // ten lengths of the clip
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Coming round again is not a new play: 5 seconds of looping leave a single record.
    ASSERT_EQ(audio->plays().size(), 1u);
    EXPECT_TRUE(audio->plays()[0].loop);
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveIsPlayingToPlay) {
    AudioSource* s = MakeSource("Gun", "sfx/Tick");
    const AudioClip* tick = AudioClip::Load("sfx/Tick");
    s->PlayOneShot(tick, 0.5f);
    s->PlayOneShot(tick, 0.5f);
    // isPlaying answers for Play alone, so two one-shots still sounding do not make it true.
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(audio->plays().size(), 3u);
    EXPECT_TRUE(audio->plays()[0].oneShot);
    EXPECT_FLOAT_EQ(audio->plays()[0].volume, 0.5f);
    EXPECT_FALSE(audio->plays()[2].oneShot);
    // The one-shots' factor of 0.5 belongs to those calls and must not stick to the source.
    EXPECT_FLOAT_EQ(audio->plays()[2].volume, 1.f);
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set, reads;
    };
    // NaN compares false with every number and so slips through a plain range check; it must read
    // as 0, like a negative volume.
    const Case cases[] = {{-1.f, 0.f}, {0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}, {3.f, 1.f}, {nan, 0.f}};
    AudioSource* s = MakeSource("Bell");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        s->SetVolume(c.set);
        EXPECT_FLOAT_EQ(s->volume(), c.reads);
        audio->SetMasterVolume(c.set);
        EXPECT_FLOAT_EQ(audio->masterVolume(), c.reads);
        // Back to 1, so that a case can't pass on what the last one left: -1 reads as 0, which is
        // also what the next case expects.
        audio->SetMasterVolume(1);
    }
}

TEST_F(AudioTest, WhatIsHeardIsMasterTimesSourceVolume) {
    AudioSource* s = MakeSource("Bell");
    s->SetVolume(0.5f);
    audio->SetMasterVolume(0.4f);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.2f);
    s->Play();
    ASSERT_EQ(audio->plays().size(), 1u);
    // The record holds what was heard, 0.5 * 0.4 = 0.2, and not the source's own setting.
    EXPECT_FLOAT_EQ(audio->plays()[0].volume, 0.2f);
    // The master is held to 1, so this gives 0.5 * 1 and not 1.
    audio->SetMasterVolume(2);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.5f);
}

TEST_F(AudioTest, PositionalSourcesFadeLinearlyBetweenMinAndMaxDistance) {
    qm::GameObject* ear = world.CreateObject("Ear");
    // Away from the origin, so that a distance measured from the origin instead of the listener
    // would fail.
    ear->transform().SetPosition({1, 1});
    struct Case {
        float distance;
        float gain;
    };
    // Between the two distances the gain is (max - distance) / (max - min): with the range 2 to 6,
    // distance 3 gives 3 / 4 = 0.75 and 4 gives 2 / 4 = 0.5. Up to min it is 1, from max on it is
    // 0.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0.75f}, {4, 0.5f}, {6, 0}, {50, 0}};
    AudioSource* s = MakeSource("Candle");
    s->SetPositional(true);
    s->SetDistanceRange(2, 6);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 1.f); // no listener yet: unfaded
    audio->SetListener(ear);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Along a diagonal, and with a z that must not count.
        float k = c.distance / std::sqrt(2.f);
        // The offset (k, -k) is k times the root of 2 long, which is the case's distance. Were z
        // counted, distance 4 would become about 6.4 and fall silent instead of giving 0.5.
        s->transform().SetPosition({1 + k, 1 - k, 5});
        EXPECT_NEAR(s->effectiveVolume(), c.gain, 1e-5);
    }
    // The source still stands 50 away from the last case, where it was silent, so full volume
    // shows that distance no longer counts.
    s->SetPositional(false);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 1.f);
    // A range with max at or below min is a hard edge at min.
    s->SetPositional(true);
    // Equal ends would make the fade divide by zero, hence the separate rule. The listener is at x
    // 1, so the two positions below are 2 and 3.5 away, on either side of the edge at 3.
    s->SetDistanceRange(3, 3);
    s->transform().SetPosition({3, 1});
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 1.f);
    s->transform().SetPosition({4.5f, 1});
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.f);
    // The listener going away leaves the source unfaded.
    world.Destroy(ear);
    // The source is still 3.5 away, where it was silent a moment ago, so full volume means the
    // destroyed listener has been let go.
    Frames(1);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), 1.f);
}

TEST_F(AudioTest, AMissingClipIsNamedOncePlaysNothingAndDoesNotCrash) {
    // The empty name keeps MakeSource from setting its default clip.
    AudioSource* s = MakeSource("Ghost", "");
    EXPECT_FALSE(s->SetClip("sfx/Missing"));
    s->Play();
    s->Play();
    // Load gives null for a missing clip, so this also checks that PlayOneShot takes null without
    // a crash or a log line.
    s->PlayOneShot(AudioClip::Load("sfx/Missing"));
    Frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio->plays().empty());
    // The one line comes from SetClip; the two Plays and the second Load add nothing.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Sound clip \"sfx/Missing\" not found"));

    // Play without any clip ever set: one line naming the object.
    Log::ClearCapture();
    AudioSource* bare = MakeSource("Bare", "");
    bare->Play();
    bare->Play();
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Audio source on \"Bare\": Play without a clip"));
}

TEST_F(AudioTest, EveryPlayIsRecordedWithClipVolumeAndTime) {
    AudioSource* a = MakeSource("Coin", "sfx/Tick");
    AudioSource* b = MakeSource("Door", "Song");
    world.clock().timeScale = 0.5f;
    // Six frames are 0.1 s of real time and, at half speed, 0.05 s of game time. The second six
    // bring the clocks to 0.2 and 0.1, the times expected of Door's plays.
    Frames(6);
    a->SetVolume(0.8f);
    a->Play();
    Frames(6);
    b->Play();
    b->PlayOneShot(AudioClip::Load("sfx/Half"), 0.5f);
    const auto& p = audio->plays();
    ASSERT_EQ(p.size(), 3u);
    struct Want {
        const char* clip;
        const char* source;
        float volume;
        double time, gameTime;
        bool oneShot;
    };
    const Want want[] = {{"sfx/Tick", "Coin", 0.8f, 0.1, 0.05, false},
                         {"Song", "Door", 1.f, 0.2, 0.1, false},
                         {"sfx/Half", "Door", 0.5f, 0.2, 0.1, true}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].clip, want[i].clip);
        EXPECT_EQ(p[i].source, want[i].source);
        EXPECT_FLOAT_EQ(p[i].volume, want[i].volume);
        EXPECT_NEAR(p[i].time, want[i].time, 1e-5);
        EXPECT_NEAR(p[i].gameTime, want[i].gameTime, 1e-5);
        EXPECT_EQ(p[i].oneShot, want[i].oneShot);
    }
    audio->ClearPlays();
    EXPECT_TRUE(audio->plays().empty());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceStopsItsSound) {
    AudioSource* a = MakeSource("A");
    a->SetLoop(true);
    a->Play();
    // A loop never ends by itself, so silence here can only come from the disabling.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isPlaying());

    AudioSource* b = MakeSource("B");
    b->SetLoop(true);
    b->Play();
    qm::GameObject* go = b->gameObject();
    world.Destroy(go);
    // From here on b and go point to a destroyed object and must not be used.
    Frames(1);
    // Its voice is free again: a new source takes it and sounds for the clip's length.
    AudioSource* c = MakeSource("C", "sfx/Tick");
    c->Play();
    // Six frames are the whole of Tick. A loop setting left on the voice by the destroyed source
    // would keep it sounding past them.
    Frames(6);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(AudioTest, SceneFieldsLoadTheClipAndPlayOnStart) {
    qm::GameObject* go = world.CreateObject("Emitter");
    auto* s = go->AddComponent<AudioSource>();
    // Plays the part of a scene file: VisitFields offers each field by name and this writes the
    // values. The empty overloads cover the kinds of field the test leaves alone.
    struct Setter : qm::FieldVisitor {
        void Field(const char* n, bool& v) override {
            if (std::string(n) == "loop" || std::string(n) == "playOnAwake") v = true;
        }
        void Field(const char*, int&) override {}
        void Field(const char* n, float& v) override {
            if (std::string(n) == "volume") v = 7; // held to 1
            if (std::string(n) == "minDistance") v = -2;
        }
        void Field(const char* n, std::string& v) override {
            if (std::string(n) == "clip") v = "sfx/Tick";
        }
        void Field(const char*, qm::Vec2&) override {}
        void Field(const char*, qm::Vec3&) override {}
        void Field(const char*, qm::Color&) override {}
        void Field(const char*, qm::Ref<qm::GameObject>&) override {}
        void Field(const char*, qm::Prefab&) override {}
        void EnumField(const char*, int&, std::span<const std::string_view>) override {}
    } setter;
    s->VisitFields(setter);
    // Read before any frame has run, so the out-of-range 7 and -2 must already be held to 1 and 0.
    EXPECT_FLOAT_EQ(s->volume(), 1.f);
    EXPECT_FLOAT_EQ(s->minDistance(), 0.f);
    // Nobody calls Play here: after one frame playOnAwake alone must have the clip, known only by
    // its name, loaded and sounding.
    Frames(1);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->path(), "sfx/Tick");
    EXPECT_TRUE(s->isPlaying());
    // One second is ten lengths of Tick, so without the loop field it would be silent by now.
    Frames(60);
    EXPECT_TRUE(s->isPlaying()); // it loops
}

// A plain TEST, since the AudioTest fixture would add an audio system to its world. The log's echo
// and capture must therefore be set here by hand.
TEST(AudioWithoutSystem, PlayTellsOnceThatThereIsNoAudioSystem) {
    Log::SetEcho(false);
    Log::ClearCapture();
    qm::World world;
    auto* s = world.CreateObject("Lonely")->AddComponent<AudioSource>();
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Log::Count(LogLevel::Error, "Audio source on \"Lonely\": no audio system"), 1);
    Log::SetEcho(true);
}

} // namespace
} // namespace qmtest
