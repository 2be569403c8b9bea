// What opening the store has to tell the player (the save file was damaged, saving is off) stands at the
// top of the screen for a few seconds, over scene loads, then goes; without anything to tell, nothing does.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/app/GameSession.h"
#include "game/ui/SaveNotice.h"
#include "tests/game/support/Harness.h"

namespace {

struct Shown {
    bool notice = false;
    std::vector<uint8_t> topBand; // the screen's top 80 rows, RGB
};

// A session as the game makes it, with the store's notice, in the town, after its first frames.
class NoticeSession {
  public:
    explicit NoticeSession(std::string notice) {
        { Harness platform; } // starts the headless platform once
        SessionOptions options;
        options.headless = true;
        options.storeNotice = std::move(notice);
        session_ = std::make_unique<GameSession>(std::move(options));
        EXPECT_TRUE(session_->ok()) << session_->error();
        EXPECT_TRUE(session_->LoadScene("Town"));
        session_->Frames(3);
    }
    GameSession& session() { return *session_; }
    bool Showing() { return session_->world().Find("SaveNotice") != nullptr; }
    std::vector<uint8_t> TopBand() {
        qm::RenderSystem* r = session_->render();
        if (!r) return {};
        r->RequestCapture();
        session_->Frame();
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        if (!r->CaptureRGB(w, h, rgb)) return {};
        rgb.resize(static_cast<std::size_t>(w) * 80 * 3);
        return rgb;
    }

  private:
    std::unique_ptr<GameSession> session_;
};

TEST(StoreNotice, StandsOverTheScenesForAFewSecondsThenGoes) {
    std::vector<uint8_t> without;
    {
        NoticeSession plain("");
        EXPECT_FALSE(plain.Showing());
        without = plain.TopBand();
    }
    NoticeSession s(qm::kDamagedNotice);
    ASSERT_TRUE(s.Showing());
    const std::vector<uint8_t> with = s.TopBand();
    ASSERT_FALSE(with.empty());
    EXPECT_NE(with, without) << "the notice draws nothing";

    ASSERT_TRUE(s.session().LoadScene("LevelSelectW01"));
    s.session().Frames(60);
    EXPECT_TRUE(s.Showing()) << "a scene load took the notice away";
    s.session().Frames(static_cast<int>(SaveNotice::ShowSeconds * 60));
    EXPECT_FALSE(s.Showing()) << "the notice stays for good";
}

} // namespace
