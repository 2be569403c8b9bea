// The smaller developer tools: the managers made for a scene opened on its own, the default
// level record the game prints and the editor tool builds, and objects only the web build shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "game/devtools/DebugController.h"
#include "game/devtools/OnlyWebGL.h"
#include "game/devtools/SetupLevelList.h"
#include "game/state/LevelManager.h"
#include "game/state/PixelLevelData.h"
#include "tests/game/support/Harness.h"

namespace {

// Counts inactive objects too, but leaves out those waiting to be destroyed, so a duplicate that
// is already on its way out does not fail the test.
int CountNamed(qm::World& w, const std::string& name) {
    int n = 0;
    for (const auto& go : w.objects())
        if (!go->IsDestroyPending() && go->name() == name) ++n;
    return n;
}

// The names are compared with the game's list as a whole vector, so their order matters as well as
// their presence.
struct ManagersCase {
    bool developer;
    std::vector<std::string> managers;
};

class Managers : public ::testing::TestWithParam<ManagersCase> {};

TEST_P(Managers, EachIsMadeOnceAndKeptAcrossLoads) {
    HarnessOptions o;
    o.developer = GetParam().developer;
    Harness h(std::move(o));
    // Controllers takes no argument and its answer differs between the two modes, so it is read
    // after the Harness has been built with the chosen mode.
    EXPECT_EQ(DebugController::Controllers(), GetParam().managers);
    ASSERT_TRUE(h.Load("TestingLedge"));
    // The pointers are kept because a count of one is not enough: a manager destroyed and made
    // again on a load would still count as one, but would be a different object.
    std::vector<qm::GameObject*> first;
    for (const std::string& name : GetParam().managers) {
        EXPECT_EQ(CountNamed(h.world(), name), 1) << name;
        first.push_back(h.world().FindIncludingInactive(name));
    }
    // A second spawn on top of the existing managers must add nothing, and the scene load after it
    // must not replace them.
    DebugController::SpawnAllManagers(h.world());
    ASSERT_TRUE(h.Load("TestingPickups"));
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(CountNamed(h.world(), GetParam().managers[i]), 1) << GetParam().managers[i];
        EXPECT_EQ(h.world().FindIncludingInactive(GetParam().managers[i]), first[i]) << "the same one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Managers,
    ::testing::Values(ManagersCase{false, {"GameManagers", "MusicManager", "SFXController"}},
                      ManagersCase{true, {"GameManagers", "MusicManager", "SFXController", "AdminCanvas"}}),
    [](const ::testing::TestParamInfo<ManagersCase>& info) {
        // The name must be unique within the suite. The developer flag is enough for these two
        // cases, but a third would repeat one of the names.
        return std::string(info.param.developer ? "Developer" : "Player");
    });

TEST(DefaultLevelRecord, HasEveryLevelInValueOrderAsANewGameHasIt) {
    const nlohmann::json j = nlohmann::json::parse(SetupLevelList::DefaultLevelRecordText());
    const PixelLevelData fresh = PixelLevelData::ForNewGame();
    // Stops the test on a wrong count, since the loop indexes both lists up to kLevelCount.
    ASSERT_EQ(j["Levels"].size(), kLevelCount);
    for (size_t i = 0; i < kLevelCount; ++i) {
        const PixelLevel& e = fresh.Levels[i];
        EXPECT_EQ(j["Levels"][i]["Name"], NameOfLevel(static_cast<Levels>(i)));
        EXPECT_EQ(j["Levels"][i]["Unlocked"], e.Unlocked) << e.Name;
        EXPECT_EQ(j["Levels"][i]["HasSecret"], e.HasSecret) << e.Name;
    }
    // The loop compares the text with a new game's data, so it would also pass if both were wrong
    // in the same way. These two lines pin fixed answers: the first level is open and the second
    // is locked.
    EXPECT_EQ(j["Levels"][static_cast<size_t>(Levels::W01L01)]["Unlocked"], true);
    EXPECT_EQ(j["Levels"][static_cast<size_t>(Levels::W01L02)]["Unlocked"], false);
}

TEST(DefaultLevelRecord, TheGamePrintsItAndEnds) {
    // Error output is joined to normal output, so a stray log line would break the exact
    // comparison at the end.
    FILE* p = popen((std::string(QM_GAME_BINARY) + " --print-default-level-record 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // A line longer than the buffer arrives in pieces, and appending joins them again. Reading
    // goes on to the end of the output before pclose waits for the game.
    while (fgets(buf, sizeof buf, p))
        out += buf;
    const int status = pclose(p);
    // The exit code has a meaning only if the process ended normally, so that is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, SetupLevelList::DefaultLevelRecordText() + "\n");
}

TEST(DefaultLevelRecord, TheEditorToolGivesItToTheManagerOnce) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    LevelManager* m = LevelManager::Instance.get();
    ASSERT_NE(m, nullptr);
    // Emptied first, so that the levels found later can only have come from the tool.
    m->DefaultLevelData.Levels.clear();
    auto* tool = h.world().CreateObject("SetupLevelList")->AddComponent<SetupLevelList>();
    tool->Manager = m;
    h.Step();
    EXPECT_TRUE(m->DefaultLevelData.Levels.empty()) << "nothing until DoIt is set";
    // DoIt acts once: the next step fills the manager's list and sets the flag back to false.
    tool->DoIt = true;
    h.Step();
    EXPECT_FALSE(tool->DoIt);
    ASSERT_EQ(m->DefaultLevelData.Levels.size(), kLevelCount);
    for (size_t i = 0; i < kLevelCount; ++i)
        EXPECT_EQ(m->DefaultLevelData.Levels[i].LevelName, static_cast<Levels>(i));
}

TEST(OnlyWebGLObjects, SwitchThemselvesOffAsTheyAreMade) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().CreateObject("WebOnly");
    go->AddComponent<OnlyWebGL>();
    // Checked before a step has run, so the component must switch its object off while it is being
    // added.
    EXPECT_FALSE(go->activeSelf());
    h.Step();
    // Find passes over inactive objects, so null here means switched off, not necessarily
    // destroyed.
    EXPECT_EQ(h.world().Find("WebOnly"), nullptr);
}

} // namespace
