// Developer mode's live maps: a copy of a small map is loaded from a folder of the test's
// own, changed on disk, and the running scene follows it within the half-second poll,
// keeping the wizard where he stood unless the new ground covers his place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/physics/TilemapCollider2D.h"
#include "game/devtools/LiveMapReload.h"
#include "game/player/WizardController.h"
#include "tests/game/support/Harness.h"
#include "tests/support/HeadlessTest.h"

namespace {
namespace fs = std::filesystem;

constexpr int kPollFrames = 30; // half a second of frames
constexpr int kWidth = 40;      // the ledge map's columns

class LiveMaps : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("qm_live_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ifstream in(fs::path(QM_TEST_FIXTURES) / "scenes" / "TestingLedge.tmj");
        map = nlohmann::json::parse(in);
        // The copy reads the game's tilesets where they are (a map names them by relative paths).
        const fs::path tilesets =
            fs::canonical(fs::path(QM_TEST_FIXTURES) / ".." / ".." / "content" / "scenes");
        for (auto& t : map["tilesets"]) {
            std::string src = t["source"];
            t["source"] = fs::relative(tilesets / "tilesets" / fs::path(src).filename(), dir).string();
        }
        Write();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path File() const { return dir / "LiveLedge.tmj"; }
    // Writes the map; each write is a second later on disk than the one before.
    void Write(const std::string& text = "") {
        {
            std::ofstream out(File(), std::ios::trunc);
            out << (text.empty() ? map.dump() : text);
        }
        stamp = stamp ? *stamp + std::chrono::seconds(1) : fs::last_write_time(File());
        fs::last_write_time(File(), *stamp);
    }
    nlohmann::json& Ground() {
        for (auto& l : map["layers"])
            if (l["name"] == "Ground") return l["data"];
        throw std::runtime_error("no ground");
    }
    void SetGround(int col, int row) { Ground()[row * kWidth + col] = 1; }
    bool GroundSolid(Harness& h, int col, int row) {
        qm::GameObject* g = h.world().Find("Ground");
        auto* c = g ? g->GetComponent<qm::TilemapCollider2D>() : nullptr;
        return c && c->IsSolid(col, row);
    }
    std::unique_ptr<Harness> Start(bool developer = true) {
        HarnessOptions o;
        o.developer = developer;
        o.sceneDir = dir.string();
        auto h = std::make_unique<Harness>(std::move(o));
        EXPECT_TRUE(h->Load("LiveLedge")) << qmtest::ErrorLines();
        h->Step(kPollFrames + 2); // the first poll notes the file as loaded
        return h;
    }
    // The wizard put on the ledge at x, settled there.
    void StandAt(Harness& h, float x) {
        h.wizard()->transform().SetPosition({x, -11, 0});
        h.Step(20);
    }

    fs::path dir;
    nlohmann::json map;
    std::optional<fs::file_time_type> stamp;
};

TEST_F(LiveMaps, AChangedMapIsBuiltAgainWithTheWizardWhereHeStood) {
    auto h = Start();
    StandAt(*h, 14.5f);
    ASSERT_FALSE(GroundSolid(*h, 5, 10));
    const float x = h->wizard()->transform().position().x;

    SetGround(5, 10);
    nlohmann::json coin = {{"id", 99},      {"name", "LiveCoin"}, {"type", "Coin"}, {"x", 56},
                           {"y", 120},      {"point", true},      {"width", 0},     {"height", 0},
                           {"rotation", 0}, {"visible", true}};
    for (auto& l : map["layers"])
        if (l["type"] == "objectgroup") l["objects"].push_back(coin);
    Write();
    auto* watcher = h->world().FindObjectOfType<LiveMapReload>();
    ASSERT_NE(watcher, nullptr);
    h->Step(kPollFrames + 3);
    ASSERT_EQ(watcher->reloads(), 1);
    EXPECT_EQ(h->world().activeSceneName(), "LiveLedge");
    EXPECT_TRUE(GroundSolid(*h, 5, 10)) << "the new ground tile";
    qm::GameObject* c = h->world().Find("LiveCoin");
    ASSERT_NE(c, nullptr) << "the new coin";
    EXPECT_NEAR(c->transform().position().x, 3.5f, 1e-3);
    ASSERT_NE(h->wizard(), nullptr);
    EXPECT_TRUE(watcher->lastKeptPosition());
    EXPECT_NEAR(h->wizard()->transform().position().x, x, 0.05) << "not back at the spawner (8.5)";

    // Nothing more happens while the file stays as it is.
    h->Step(kPollFrames * 3);
    EXPECT_EQ(watcher->reloads(), 1);
}

TEST_F(LiveMaps, GroundOverTheWizardsPlaceSendsHimToTheSpawner) {
    auto h = Start();
    StandAt(*h, 14.5f);
    for (int row = 7; row <= 10; ++row)
        for (int col = 13; col <= 16; ++col)
            SetGround(col, row);
    Write();
    h->Step(kPollFrames + 3);
    auto* watcher = h->world().FindObjectOfType<LiveMapReload>();
    ASSERT_EQ(watcher->reloads(), 1);
    EXPECT_FALSE(watcher->lastKeptPosition());
    EXPECT_NEAR(h->wizard()->transform().position().x, 8.5f, 0.05);
}

TEST_F(LiveMaps, ABrokenMapIsNamedAndTheSceneRunsOn) {
    auto h = Start();
    qm::Log::ClearCapture();
    Write("{\"width\": ");
    h->Step(kPollFrames + 3);
    auto* watcher = h->world().FindObjectOfType<LiveMapReload>();
    EXPECT_EQ(watcher->reloads(), 0);
    EXPECT_EQ(qmtest::ErrorsWith(File().string() + ": not reloaded"), 1) << qmtest::ErrorLines();
    ASSERT_NE(h->wizard(), nullptr);
    // Fixed again, it loads.
    SetGround(5, 10);
    Write();
    h->Step(kPollFrames + 3);
    EXPECT_EQ(watcher->reloads(), 1);
    EXPECT_TRUE(GroundSolid(*h, 5, 10));
}

TEST_F(LiveMaps, APlayersGameDoesNotWatchItsMaps) {
    auto h = Start(false);
    SetGround(5, 10);
    Write();
    h->Step(kPollFrames * 2);
    EXPECT_EQ(h->world().FindObjectOfType<LiveMapReload>(), nullptr);
    EXPECT_FALSE(GroundSolid(*h, 5, 10));
}

} // namespace
