// Checking a speed run's replay: a finished run's replay, played again through the real game from the
// save it began with and at the pace it was played, ends at the time it claims and, for the best run's,
// at the best time stored; a replay edited to claim a faster run fails; a file that is no speed run's
// replay gives one line naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/input/Replay.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "game/app/SpeedRunCheck.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/SpeedRunProof.h"
#include "game/state/SpeedrunManager.h"
#include "tests/engine/store/TempDir.h"
#include "tests/game/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file can't be opened, so a search in the result then fails as an
// ordinary expectation.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps "\n" as one byte on every platform. The stream is a temporary, closed at the
// end of the statement, so the text is on disk before a checker opens the file.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Into the museum, through the Hardcore door, and right along the first level with a jump now and
// then until the one heart is lost; each frame of the run lasts as `pace` says.
void RunIntoTheFirstHarm(const std::string& dataDir, const std::function<float(int)>& pace) {
    // The run uses a database on disk instead of a store in memory, because the checker is later
    // given the same folder and must find the stored best there. The replays go into its
    // "speedruns" subfolder. The function returns void since the ASSERT macros leave it with a
    // bare return.
    HarnessOptions o;
    o.fixtures = false;
    o.store = qm::SqliteStore::Open((fs::path(dataDir) / "quillmoor.db").string());
    Harness h(std::move(o));
    SpeedrunManager::ProofFolder = (fs::path(dataDir) / "speedruns").string();
    ASSERT_TRUE(h.Load("Museum"));
    h.StepSeconds(0.5);
    Door* door = nullptr;
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->SpeedrunDoor && d->SpeedRunType == SpeedRunType::Hardcore) door = d;
    ASSERT_NE(door, nullptr);
    // The wizard is put straight onto the door, and the three frames after it let the game notice
    // him there before the key is tapped.
    h.wizard()->transform().SetPosition(door->transform().position());
    h.Step(3);
    h.Press("<Keyboard>/d"); // held through the door and into the run
    h.Tap("<Keyboard>/e");
    // Waits for the scene change by name, for at most 600 steps, so a door that does not open ends
    // in a failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && h.world().activeSceneName() != "W01L02"; ++i)
        h.Step();
    ASSERT_EQ(h.world().activeSceneName(), "W01L02");
    // At most 2400 frames, forty seconds at 1/60 s a frame. The loop normally ends earlier, when
    // the death clears SpeedRunActive; reaching the limit is caught by the assertion below.
    for (int i = 0; i < 60 * 40 && SpeedrunManager::SpeedRunActive; ++i) {
        // The jump key goes down at frames 20, 60, 100 and so on, and comes up five frames later.
        if (i % 40 == 20) h.Press("<Keyboard>/w");
        if (i % 40 == 25) h.Release("<Keyboard>/w");
        // Calls the session directly because the length of this frame is the caller's choice.
        h.session().Frame(pace(i));
    }
    ASSERT_FALSE(SpeedrunManager::SpeedRunActive) << "the walk met nothing";
    // ProofFolder is static and would otherwise still point into this test's temporary folder once
    // the run is over.
    SpeedrunManager::ProofFolder.clear();
}

// Each test gets a folder of its own. TearDown runs before the members are destroyed, so the
// global store is unset while the folder object still exists.
class SpeedRunCheckOf : public ::testing::Test {
  protected:
    void TearDown() override { qm::SetStore(nullptr); }
    std::string Best() const { return dir.Sub("speedruns/bestHardcore.jsonl"); }
    qmtest::TempDir dir;
};

TEST_F(SpeedRunCheckOf, AFinishedRunMatchesItsClaimAndTheStoredBest) {
    RunIntoTheFirstHarm(dir.Path().string(), [](int) { return 1.f / 60; });
    // The run's store is unset before the check, which is handed the folder and has to find the
    // best run from there.
    qm::SetStore(nullptr);
    SpeedRunCheck check = CheckSpeedRunReplay(Best(), dir.Path().string());
    EXPECT_EQ(check.code, 0) << check.error << "\n" << check.report;
    EXPECT_EQ(check.error, "");
    // Only the start of the time is matched, so the seconds and what follows may change with the
    // level without breaking the test.
    EXPECT_NE(check.report.find("Hardcore speed run\nPlayed again: ended by a death in W01L02 at 00:00:"),
              std::string::npos)
        << check.report;
    EXPECT_NE(check.report.find("Stored best:  ended by a death in W01L02"), std::string::npos)
        << check.report;
    EXPECT_NE(check.report.find("The run matches its record."), std::string::npos) << check.report;
    // The same run also left a "last" replay. It passes as well, but its report must not speak of
    // a stored best.
    SpeedRunCheck last = CheckSpeedRunReplay(dir.Sub("speedruns/lastHardcore.jsonl"), dir.Path().string());
    EXPECT_EQ(last.code, 0) << last.error;
    EXPECT_EQ(last.report.find("Stored best"), std::string::npos)
        << "only a best run's replay is set against it";
}

// A window's pace is uneven: the replay keeps each frame's length, and plays to the same time.
TEST_F(SpeedRunCheckOf, ARunAtAnUnevenPaceMatchesToTheFrame) {
    // Every seventh frame, from i = 3, lasts 0.0203 s; the others range from 0.0161 s to 0.0165 s.
    // So i = 9 gives 0.0161 + 4 * 0.0001 = 0.0165, and i = 10 gives 0.0203. Playing this back at a
    // fixed pace would drift from the claimed time.
    RunIntoTheFirstHarm(dir.Path().string(),
                        [](int i) { return (i % 7 == 3) ? 0.0203f : 0.0161f + 0.0001f * (i % 5); });
    qm::SetStore(nullptr);
    // Shows that the replay does carry frame lengths, so that the match below is not owed to an
    // even pace.
    EXPECT_NE(Slurp(Best()).find("\"dt\": "), std::string::npos);
    SpeedRunCheck check = CheckSpeedRunReplay(Best(), dir.Path().string());
    EXPECT_EQ(check.code, 0) << check.error << "\n" << check.report;
}

TEST_F(SpeedRunCheckOf, AReplayEditedToClaimAFasterRunFails) {
    RunIntoTheFirstHarm(dir.Path().string(), [](int) { return 1.f / 60; });
    qm::SetStore(nullptr);
    std::string error;
    std::optional<qm::Replay> replay = qm::Replay::Load(Best(), &error);
    ASSERT_TRUE(replay) << error;
    std::optional<SpeedRunProof> proof = SpeedRunProof::Read(replay->header.game, &error);
    ASSERT_TRUE(proof) << error;
    // Sixty frames and one second go together at 1/60 s a frame, so the claim still agrees with
    // itself. The recorded input is untouched, and it takes playing the run again to expose the
    // difference.
    proof->Frames -= 60;
    proof->Seconds -= 1;
    // The proof is kept as JSON in the replay's header, so the changed claim has to be written
    // back there before saving.
    replay->header.game = proof->ToJson();
    const std::string edited = dir.Sub("edited.jsonl");
    ASSERT_TRUE(replay->Save(edited, &error)) << error;
    SpeedRunCheck check = CheckSpeedRunReplay(edited, "");
    EXPECT_EQ(check.code, 1);
    // rfind with position 0 finds the text at the very start or not at all, so this tests how the
    // message begins.
    EXPECT_EQ(check.error.rfind(
                  "quillmoor: " + edited + ": the run played again ended by a death in W01L02 at ", 0),
              0u)
        << check.error;
    EXPECT_NE(check.error.find(", not as claimed, "), std::string::npos) << check.error;

    // The replay unchanged, but the stored best is another run's.
    fs::copy_file(Best(), dir.Sub("keep.jsonl"));
    {
        // The block closes this store before the checker opens the same database.
        auto store = qm::SqliteStore::Open(dir.Sub("quillmoor.db"));
        ASSERT_TRUE(store);
        std::string best = store->GetString("SpeedRunBestHardcore2.0.3");
        // Replaces the nine characters of "Frames": by themselves and a 1, so that a count of 750
        // would read 1750. The JSON stays valid and just the number differs. If the name were not
        // in the text, replace would throw.
        store->SetString("SpeedRunBestHardcore2.0.3",
                         best.replace(best.find("\"Frames\":"), 9, "\"Frames\":1"));
    }
    check = CheckSpeedRunReplay(Best(), dir.Path().string());
    EXPECT_EQ(check.code, 1) << check.report;
    EXPECT_NE(check.error.find("is not the stored best Hardcore run"), std::string::npos) << check.error;
}

// The exit codes tell the outcomes apart: 0 for a match, 1 for a run that does not bear out its
// record, 2 for a file that can't be used as a speed run's replay.
TEST_F(SpeedRunCheckOf, AFileThatIsNoSpeedRunsReplayGivesOneLineNamingIt) {
    // Left open after "game": on purpose. A case appends its game object and then the brace that
    // closes the header. The last case writes its own header because it needs a different scene.
    const std::string header = R"({"replay": 1, "seed": 20270102, "scene": "W01L02", "game": )";
    const std::string game =
        R"({"SpeedRun":"Hard","Seconds":12.5,"Frames":750,"Success":false,"EndLevel":"W01L02"})";
    struct Case {
        const char* what;
        std::string text; // empty: no file at all
        std::string error;
    };
    const std::string file = dir.Sub("run.jsonl");
    for (const Case& c : {
             Case{"missing", "", file + ": cannot open the file"},
             Case{"not a replay", "hello\n", file + ": line 1: not valid JSON"},
             Case{"a plain replay", "{\"replay\": 1, \"scene\": \"W01L02\"}\n",
                  file + ": line 1: the header names no speed run"},
             Case{"an unknown difficulty", header + R"({"SpeedRun":"Turbo"})" + "}\n",
                  file + ": line 1: \"game\": SpeedRun is \"Turbo\""},
             Case{"a time out of range", header + R"({"SpeedRun":"Hard","Seconds":-3})" + "}\n",
                  file + ": line 1: \"game\": Seconds is not a time"},
             Case{"frames out of range", header + R"({"SpeedRun":"Hard","Frames":99999999999})" + "}\n",
                  file + ": line 1: \"game\": Frames is out of range"},
             Case{"a save value of no type",
                  header + R"({"SpeedRun":"Hard","EndLevel":"W01L02","Save":[{"Key":"x","Type":"blob"}]})" +
                      "}\n",
                  file + ": line 1: \"game\": Save's x has no type"},
             Case{"another first level",
                  R"({"replay": 1, "seed": 1, "scene": "W01L05", "game": )" + game + "}\n",
                  file + ": line 1: a speed run begins in W01L02, not in \"W01L05\""},
         }) {
        // Removes the previous case's file, so that a case with no text really meets a missing
        // file. Removing a file that is not there is no error.
        fs::remove(file);
        if (!c.text.empty()) Write(file, c.text);
        SpeedRunCheck check = CheckSpeedRunReplay(file, "");
        EXPECT_EQ(check.code, 2) << c.what;
        EXPECT_EQ(check.error.rfind("quillmoor: ", 0), 0u) << c.what;
        EXPECT_NE(check.error.find(c.error), std::string::npos) << c.what << ": " << check.error;
        // The message must hold no line break at all, not even at its end.
        EXPECT_EQ(check.error.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

} // namespace
