// The developer's screenshot panel over the screenshot tool: taking a picture writes nothing, saving
// writes the next numbered file and the number is kept across a restart, cancelling closes the panel
// and lets the picture go, and a file that cannot be written logs one error with the UI back at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/ui/CanvasGroup.h"
#include "game/devtools/AdminController.h"
#include "game/devtools/SaveScreenshotPanelScript.h"
#include "game/devtools/ScreenshotCapture.h"
#include "game/ui/MainUIController.h"
#include "tests/engine/store/TempDir.h"
#include "tests/game/support/Harness.h"

namespace {

namespace fs = std::filesystem;

size_t FilesIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A developer's game in a level, with the screenshot panel open and its pictures going to `shots`.
struct PanelRun {
    explicit PanelRun(const std::string& db, const fs::path& shots) : h(Options(db)) {
        ScreenshotCapture::DefaultFolder = shots.string();
        EXPECT_TRUE(h.Load("TestingLedge"));
        h.Step();
        admin = h.world().FindObjectOfType<AdminController>(true);
        EXPECT_NE(admin, nullptr);
        admin->ShowScreenshotPanel();
        h.Step();
        panel = h.world().FindObjectOfType<SaveScreenshotPanelScript>();
        EXPECT_NE(panel, nullptr);
    }
    ~PanelRun() { ScreenshotCapture::DefaultFolder.clear(); }
    static HarnessOptions Options(const std::string& db) {
        HarnessOptions o;
        o.developer = true;
        o.store = qm::SqliteStore::Open(db);
        return o;
    }
    Harness h;
    AdminController* admin = nullptr;
    SaveScreenshotPanelScript* panel = nullptr;
};

TEST(ScreenshotPanel, TakesWithoutSavingSavesUnderTheNextNumberAndKeepsTheCountAcrossARestart) {
    qmtest::TempDir dir;
    const fs::path shots = dir.Path() / "shots";
    {
        PanelRun run(dir.Sub("quillmoor.db"), shots);
        ASSERT_NE(run.panel, nullptr);
        qm::CanvasGroup* ui = MainUIController::Instance->CanvasGroup.get();
        ASSERT_NE(ui, nullptr);
        run.panel->TakeScreenshot();
        EXPECT_EQ(ui->alpha, 0) << "the level's UI keeps out of the picture";
        EXPECT_EQ(run.panel->PanelGroup->alpha, 0) << "and so does the panel";
        run.h.Step(2);
        EXPECT_EQ(ui->alpha, 1);
        EXPECT_EQ(run.panel->PanelGroup->alpha, 1);
        ASSERT_FALSE(run.panel->screenshot.empty());
        EXPECT_EQ(run.panel->screenshot.width, 1920);
        EXPECT_EQ(FilesIn(shots), 0u) << "taking writes nothing";

        run.panel->SaveScreenshot();
        EXPECT_EQ(fs::path(run.panel->lastSaved()).filename(), "Screenshot_0001.png");
        EXPECT_TRUE(fs::exists(run.panel->lastSaved()));
        run.panel->SaveScreenshot();
        EXPECT_EQ(fs::path(run.panel->lastSaved()).filename(), "Screenshot_0002.png");
        EXPECT_FALSE(run.panel->screenshot.empty()) << "saving keeps the picture";
    }
    qm::SetStore(nullptr);
    PanelRun again(dir.Sub("quillmoor.db"), shots);
    ASSERT_NE(again.panel, nullptr);
    again.panel->TakeScreenshot();
    again.h.Step(2);
    again.panel->SaveScreenshot();
    EXPECT_EQ(fs::path(again.panel->lastSaved()).filename(), "Screenshot_0003.png") << "the count goes on";
    EXPECT_EQ(FilesIn(shots), 3u);
    qm::SetStore(nullptr);
}

TEST(ScreenshotPanel, CancelClosesThePanelAndLetsThePictureGo) {
    qmtest::TempDir dir;
    PanelRun run(dir.Sub("quillmoor.db"), dir.Path() / "shots");
    ASSERT_NE(run.panel, nullptr);
    run.panel->TakeScreenshot();
    run.h.Step(2);
    ASSERT_FALSE(run.panel->screenshot.empty());
    run.panel->Cancel();
    EXPECT_FALSE(run.panel->gameObject()->activeSelf());
    EXPECT_TRUE(run.panel->screenshot.empty());
    qm::Log::ClearCapture();
    run.panel->SaveScreenshot();
    EXPECT_EQ(FilesIn(dir.Path() / "shots"), 0u);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "No screenshot to save: take one first"));
    qm::SetStore(nullptr);
}

TEST(ScreenshotPanel, AFileThatCannotBeWrittenLogsOneErrorAndTheUIComesBackAtOnce) {
    qmtest::TempDir dir;
    const fs::path blocked = dir.Path() / "a-file";
    { std::ofstream(blocked) << "x"; }
    PanelRun run(dir.Sub("quillmoor.db"), blocked / "shots"); // a folder under a file cannot be made
    ASSERT_NE(run.panel, nullptr);
    run.panel->TakeScreenshot();
    run.h.Step(2);
    qm::Log::ClearCapture();
    run.panel->SaveScreenshot();
    EXPECT_EQ(run.panel->lastSaved(), "");
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 1);
    EXPECT_EQ(qm::Store().GetInt(ScreenshotCapture::CounterKey, 1), 1) << "no number is used up";

    // The admin panel's screenshots: the UI, hidden for the picture, is back as soon as the write fails.
    qm::GameObject* ui = MainUIController::Instance->gameObject();
    run.admin->TakeScreenShots();
    EXPECT_FALSE(ui->activeSelf());
    run.h.Step(3);
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_TRUE(run.admin->AdminButton->activeSelf());
    EXPECT_TRUE(run.admin->screenshotsTaken().empty());
    qm::SetStore(nullptr);
}

} // namespace
