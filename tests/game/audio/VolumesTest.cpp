// The music's and the effects' own volumes beside the master: stored, applied, kept
// after a restart, reached from the pause menu's sound page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UISlider.h"
#include "game/audio/SFXController.h"
#include "game/player/GamepadUiButton.h"
#include "game/ui/MainUIController.h"
#include "game/ui/SoundSettingsPanel.h"
#include "tests/game/support/Harness.h"

namespace {

// Gives 0 when nothing sounds. Empty slots and stopped sources are skipped, so a volume left on a
// finished source does not count.
float LoudestEffect() {
    float v = 0;
    for (auto& s : SFXController::_audioSources)
        if (s && s->isPlaying()) v = std::max(v, s->volume());
    return v;
}

// The levels are products: 0.5 * 0.5 = 0.25 for the effects and 0.5 * 0.2 = 0.1 for the music. The
// store keeps the player's own settings, 0.5 and 0.2, and not these products.
TEST(Volumes, EffectsAndMusicEachMultiplyTheMaster) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    SFXController::ChangeMasterVolume(0.5f);
    SFXController::ChangeEffectsVolume(0.5f);
    SFXController::ChangeMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(SFXController::EffectsLevel(), 0.25f);
    EXPECT_FLOAT_EQ(SFXController::MusicLevel(), 0.1f);
    // The default of -1 lies outside the valid range, so a key that was never written can't pass
    // for a stored volume.
    EXPECT_FLOAT_EQ(qm::Store().GetFloat("EffectsVolume2.0.3", -1), 0.5f);
    EXPECT_FLOAT_EQ(qm::Store().GetFloat("MusicVolume2.0.3", -1), 0.2f);
    const SoundFX* row = SFXController::GetSoundFX(SFXType::MenuCheck);
    ASSERT_NE(row, nullptr);
    SFXController::PlaySoundFX(SFXType::MenuCheck, 1);
    // A row's volume may be above 1, so the expected loudness is cut at 1 as the source's is.
    EXPECT_NEAR(LoudestEffect(), std::min(1.f, 0.25f * row->Volume), 1e-5f);
    SFXController::ChangeEffectsVolume(3);
    EXPECT_FLOAT_EQ(SFXController::EffectsVolume, 1) << "kept between 0 and 1";
}

// Too high a value reads as 1 and too low a one as 0. NaN reads as full volume and needs care of
// its own, since it compares false with both limits and would slip through a plain clamp.
TEST(Volumes, StoredVolumesComeBackAfterARestartAndBadOnesAreRefused) {
    struct Case {
        float stored;
        float read;
    };
    for (Case c : {Case{0.3f, 0.3f}, Case{0, 0}, Case{7, 1}, Case{-1, 0},
                   Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
        HarnessOptions o;
        // Filled before it is moved into the harness, since the volumes have to be there when the
        // game starts up. A new harness for each case stands for the restart.
        o.store = std::make_unique<qm::MemoryStore>();
        o.store->SetFloat("MusicVolume2.0.3", c.stored);
        o.store->SetFloat("EffectsVolume2.0.3", c.stored);
        Harness h(std::move(o));
        ASSERT_TRUE(h.Load("TestingLedge"));
        EXPECT_FLOAT_EQ(SFXController::MusicVolume, c.read) << c.stored;
        EXPECT_FLOAT_EQ(SFXController::EffectsVolume, c.read) << c.stored;
    }
}

TEST(Volumes, TheSoundPageStepsEachByATenthFromThePad) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // Runs one more frame after the tap, so that the menu has settled on its new selection before
    // the next press.
    auto pad = [&](const char* c) {
        h.Tap(std::string("<Gamepad>/") + c);
        h.Step();
    };
    MainUIController* ui = MainUIController::Instance.get();
    pad("start");
    pad("dpad/up"); // exit -> volume
    pad("dpad/up"); // volume -> sound
    ASSERT_EQ(ui->_currentGPSelection->gameObject()->name(), "SoundButton");
    pad("buttonSouth");
    // Gives the page time to change before its selection is read.
    h.StepSeconds(0.4);
    ASSERT_EQ(ui->page(), MainUIController::Page::Settings);
    EXPECT_EQ(ui->_currentGPSelection->gameObject()->name(), "MusicRow");
    SoundSettingsPanel* page = h.world().FindObjectOfType<SoundSettingsPanel>();
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(page->MusicSlider->value(), 1) << "the stored volume shows";
    for (int i = 0; i < 3; ++i)
        pad("dpad/left");
    EXPECT_NEAR(SFXController::MusicVolume, 0.7f, 1e-5f);
    pad("dpad/down");
    // Ten steps of a tenth lead from 1 to 0, and two more press against the end. The result is
    // compared with 0 exactly, so no remainder from the repeated subtraction may be left.
    for (int i = 0; i < 12; ++i)
        pad("dpad/left");
    EXPECT_EQ(SFXController::EffectsVolume, 0) << "ten steps reach the end and it stays there";
    EXPECT_EQ(qm::Store().GetFloat("EffectsVolume2.0.3", -1), 0);
    EXPECT_FLOAT_EQ(SFXController::MasterVolume, 1) << "the master is the main page's";
    pad("buttonEast");
    h.StepSeconds(0.4);
    EXPECT_EQ(ui->page(), MainUIController::Page::Main);
}

} // namespace
