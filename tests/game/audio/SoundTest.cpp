// The sound pool and the music: damping of copies, the full pool, walking
// sounds once at a time, the master volume; songs that play on, fade, follow the
// volume and fall back.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "tests/game/support/Harness.h"

namespace {

// Loads a scene and runs two frames before the log of plays is cleared, so that sounds started by
// the loading do not count in a test. The audio system is fetched from the harness's world and
// must not be used after the harness is gone.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(2);
        audio = h.world().GetSystem<qm::AudioSystem>();
        ASSERT_NE(audio, nullptr);
        audio->ClearPlays();
    }
    Harness h;
    qm::AudioSystem* audio = nullptr;
};

class Sounds : public AudioTest {
  protected:
    // Checks the controller and its table first, so that a missing table fails here by name and
    // not later on a null row.
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_NE(SFXController::_instance.get(), nullptr);
        ASSERT_NE(SFXController::GetSoundFX(SFXType::CollectCoin), nullptr) << "the table has the coin";
    }
    // Counts the pool's sources that play this sound's clip at this moment. Unlike the log of
    // plays, the number falls when a sound ends. Empty slots in the pool are skipped.
    int Sounding(SFXType t) {
        const SoundFX* row = SFXController::GetSoundFX(t);
        int n = 0;
        for (auto& s : SFXController::_audioSources)
            n += (s && s->isPlaying() && s->clip() == row->Clip) ? 1 : 0;
        return n;
    }
};

// A copy still sounding multiplies the next one's volume by 0.9: the second plays at 0.9 of the
// base, the third at 0.9 * 0.9 = 0.81. No frame runs between the three calls, so none can have
// ended.
TEST_F(Sounds, EachCopySoundingMakesTheNextQuieter) {
    const SoundFX* row = SFXController::GetSoundFX(SFXType::CollectCoin);
    for (int i = 0; i < 3; ++i)
        SFXController::PlaySoundFX(SFXType::CollectCoin, 1);
    ASSERT_EQ(audio->plays().size(), 3u);
    // The base is the master volume times the table row's own volume; the effects volume is at its
    // full default here.
    float base = SFXController::MasterVolume * row->Volume;
    EXPECT_NEAR(audio->plays()[0].volume, base, 1e-4);
    EXPECT_NEAR(audio->plays()[1].volume, base * 0.9f, 1e-4);
    EXPECT_NEAR(audio->plays()[2].volume, base * 0.81f, 1e-4);
    h.StepSeconds(3); // all three have ended
    audio->ClearPlays();
    SFXController::PlaySoundFX(SFXType::CollectCoin, 1);
    EXPECT_NEAR(audio->plays().at(0).volume, base, 1e-4) << "finished copies no longer count";
}

// The pool holds twenty sounds. With all of them busy, a further call is dropped, neither logged
// nor given the place of a sound already playing, which is why both counts stay at 20.
TEST_F(Sounds, TheTwentyFirstSoundIsDroppedAndTheOthersPlayOn) {
    for (int i = 0; i < 21; ++i)
        SFXController::PlaySoundFX(SFXType::Thunder, 1);
    EXPECT_EQ(audio->plays().size(), 20u);
    EXPECT_EQ(Sounding(SFXType::Thunder), 20);
}

// Ten calls in ten frames leave one walking sound, as a walker asks for it again while it still
// plays. The rating below zero is handled in two ways: a walking sound does not start, while a
// one-shot starts at volume 0 and takes its place in the log.
TEST_F(Sounds, WalkingSoundsPlayOnceAtATimeAndNotOutOfRange) {
    for (int i = 0; i < 10; ++i) {
        SFXController::PlayWalkingSound(SFXType::WizardWalk, 1);
        h.Step();
    }
    EXPECT_EQ(Sounding(SFXType::WizardWalk), 1);
    // Taken after the walking loop, so the checks below count only the plays added by the two
    // calls with a negative rating.
    int before = static_cast<int>(audio->plays().size());
    SFXController::PlayWalkingSound(SFXType::SlimeWalk, -0.2f);
    EXPECT_EQ(static_cast<int>(audio->plays().size()), before) << "a negative rating plays nothing";
    SFXController::PlaySoundFX(SFXType::EnemyHurt, -0.5f);
    ASSERT_EQ(static_cast<int>(audio->plays().size()), before + 1) << "a one-shot starts, silent";
    EXPECT_FLOAT_EQ(audio->plays().back().volume, 0.f);
}

TEST_F(Sounds, TheMasterVolumeIsStoredAndReachesTheMusic) {
    SFXController::ChangeMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(qm::Store().GetFloat("MasterVolume"), 0.3f);
    MusicManager* music = MusicManager::Instance.get();
    ASSERT_NE(music, nullptr);
    music->PlaySong(Levels::Town);
    // Long enough for the song's fade-in to end, so its volume is the song's own times the master
    // and no longer a point on the fade.
    h.StepSeconds(1.2);
    QMMusicPlayer* p = music->currentPlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->AudioSource->volume(), p->CurrentSong.Volume * 0.3f, 1e-3);
    // No frame runs between this change and the check, so the new volume must reach the playing
    // source within the call itself.
    SFXController::ChangeMasterVolume(0.6f);
    EXPECT_NEAR(p->AudioSource->volume(), p->CurrentSong.Volume * 0.6f, 1e-3)
        << "a sounding song follows at once";
    SFXController::ChangeMasterVolume(1.f);
}

TEST_F(Sounds, AMissingRowIsReportedByName) {
    // Keeps a copy of the table to put back. The check in between is an EXPECT, which does not
    // leave the test, so the table is restored even when the check fails.
    auto saved = SFXController::_instance->SoundFXs;
    SFXController::_instance->SoundFXs.clear();
    qm::Log::ClearCapture();
    SFXController::PlaySoundFX(SFXType::Vantrell, 1);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "SOUND FX NOT IMPLEENTED: Vantrell"));
    SFXController::_instance->SoundFXs = saved;
}

// Adds nothing to the base, but gives the music tests a suite of their own without the checks on
// the effects table.
class Music : public AudioTest {};

TEST_F(Music, ASharedSongPlaysOnAndAnotherFadesOutThenIn) {
    MusicManager* m = MusicManager::Instance.get();
    m->SetVolume(1);
    m->PlaySong(Levels::W01L01);
    // Past the fade-in of about a second, so the first song has settled before anything is
    // compared.
    h.StepSeconds(1.1);
    QMMusicPlayer* first = m->currentPlayer();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->playing());
    // Two levels may list the same song. Asking for it again must leave both the player and this
    // count unchanged, which rules out a restart on the same player.
    size_t plays = audio->plays().size();
    m->PlaySong(Levels::W01L02); // the same song
    h.StepSeconds(0.5);
    EXPECT_EQ(m->currentPlayer(), first);
    EXPECT_EQ(audio->plays().size(), plays) << "no restart";
    // The change takes two fades, one after the other. After 0.5 s the old player is still current
    // and growing quieter; after 1.1 s it has stopped and the new one is rising; after 2.2 s the
    // new song is at full volume.
    m->PlaySong(Levels::Town);
    h.StepSeconds(0.5);
    EXPECT_EQ(m->currentPlayer(), first) << "still fading out";
    EXPECT_LT(first->AudioSource->volume(), first->CurrentSong.Volume);
    h.StepSeconds(0.6);
    QMMusicPlayer* second = m->currentPlayer();
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->playing());
    EXPECT_TRUE(second->playing());
    EXPECT_LT(second->AudioSource->volume(), second->CurrentSong.Volume) << "fading in";
    h.StepSeconds(1.1);
    EXPECT_NEAR(second->AudioSource->volume(), second->CurrentSong.Volume, 1e-3);
}

// A level unknown to the list gets a song but no ambient sound. The addresses are compared, so
// GetSong has to return the entry in Songs itself and not a copy.
TEST_F(Music, ALevelNoSongListsPlaysTheFirstSong) {
    MusicManager* m = MusicManager::Instance.get();
    ASSERT_FALSE(m->Songs.empty());
    EXPECT_EQ(m->GetSong(Levels::None), &m->Songs.front());
    EXPECT_EQ(m->GetAmbientSound(Levels::None), nullptr);
}

// Walking from the town into the circus's midway brings in the second world's waltz under the
// crowd; going on to the oak's arena past its last level brings the boss music, the crowd's loop
// sounding on without a restart.
TEST(SceneMusic, TheMidwayPlaysTheWaltzUnderTheCrowdAndTheOakKeepsTheCrowdUnderTheBossMusic) {
    Harness h;
    ASSERT_TRUE(h.Load("Town"));
    h.Step(2);
    // A missing or silent player gives an empty name, so a wrong state shows up as a failed
    // comparison and not as a crash.
    const auto name = [](QMMusicPlayer* p) {
        return p && p->playing() ? p->CurrentSong.Name : std::string();
    };
    // Leaves a level as the game does, through the camera's exit transition. The camera is looked
    // up on every call because the previous call changed the scene.
    const auto go = [&](Levels level) {
        CameraController* camera = CameraController::Instance.get();
        ASSERT_NE(camera, nullptr);
        camera->ExitTransitionAndLoadLevel(level);
        h.StepSeconds(4); // the transition, the new scene and the fades
        ASSERT_EQ(h.world().activeSceneName(), NameOfLevel(level));
    };
    go(Levels::LevelSelectW02);
    MusicManager* m = MusicManager::Instance.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(name(m->currentPlayer()), "World2");
    EXPECT_EQ(name(m->currentAmbientPlayer()), "Circus") << "in place of the town's rain";
    // Kept across the next change of scene and compared by address there: the player must be the
    // same object, not another one playing the same loop.
    QMMusicPlayer* crowd = m->currentAmbientPlayer();
    ASSERT_NE(crowd, nullptr);
    qm::AudioSystem* audio = h.world().GetSystem<qm::AudioSystem>();
    ASSERT_NE(audio, nullptr);
    // Cleared before leaving, so the log holds just the plays started on the way to the arena.
    audio->ClearPlays();
    go(Levels::W02L10);
    m = MusicManager::Instance.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(name(m->currentPlayer()), "Boss");
    EXPECT_EQ(name(m->currentAmbientPlayer()), "Circus");
    EXPECT_EQ(m->currentAmbientPlayer(), crowd) << "the same loop sounds on";
    audio = h.world().GetSystem<qm::AudioSystem>();
    ASSERT_NE(audio, nullptr);
    // The same player could still have begun its clip again. The log would show that, so no play
    // in it may name the crowd's clip.
    for (const auto& play : audio->plays())
        EXPECT_EQ(play.clip.find("Circus"), std::string::npos) << "the crowd did not start again";
}

} // namespace
