// Every picture an animator can show exists in every sheet swapped onto its
// renderer, every wizard frame marks its staff tip, every graph and scene loads
// cleanly, and a resource path from scene data cannot leave the content folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/AnimatorGraph.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/WizardAnimatorController.h"
#include "tests/game/support/Harness.h"

namespace {

// The number goes between prefix and suffix, so "WizardSprites/wizard" with "_attack" gives
// wizard1_attack up to wizard9_attack. Without a suffix the name ends in the number.
std::vector<std::string> Costumes(const std::string& prefix, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = 1; i <= 9; ++i)
        out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

// The sheets the game swaps onto the renderer of each graph, name for name.
std::vector<std::string> SwappedSheets(const std::string& graph) {
    if (graph == "Wizard") {
        // Plain sheets first, then the attack ones: 9 + 9 = 18 sheets, and the graph's frames must
        // be found in all of them, since either kind can be on the renderer.
        auto v = Costumes("WizardSprites/wizard");
        auto a = Costumes("WizardSprites/wizard", "_attack");
        v.insert(v.end(), a.begin(), a.end());
        return v;
    }
    if (graph == "WizardShot") return Costumes("BulletSprites/wizard");
    // A graph with no entry above gets an empty list, so the test below checks only that it loads
    // without errors.
    return {};
}

std::vector<std::string> Graphs() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(std::string(QM_CONTENT_DIR) + "/animators"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the order of the run, and of its failures,
    // the same on different machines.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ContentSheets, EveryFrameAGraphShowsExistsInEverySheetSwappedOntoIt) {
    Harness h;
    for (const std::string& name : Graphs()) {
        SCOPED_TRACE(name);
        // Cleared before the load, so that the count below holds this graph's errors and none from
        // the graph before it.
        qm::Log::ClearCapture();
        auto graph = qm::AnimatorGraph::Load(name);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 0) << "the graph loads without errors";
        for (const std::string& sheetPath : SwappedSheets(name)) {
            const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet(sheetPath);
            // An empty sheet would fail once for each frame of each state; stopping here gives one
            // clear message instead.
            ASSERT_FALSE(sheet.empty()) << sheetPath;
            for (const qm::AnimatorState& state : graph->states())
                for (const qm::Sprite* frame : state.clip.frames)
                    EXPECT_NE(sheet.Find(frame->name), nullptr)
                        << sheetPath << " lacks frame " << frame->name << " of state " << state.name;
        }
    }
}

TEST(ContentSheets, EveryWizardFrameMarksItsStaffTip) {
    Harness h;
    auto sheets = Costumes("WizardSprites/wizard");
    auto attack = Costumes("WizardSprites/wizard", "_attack");
    sheets.insert(sheets.end(), attack.begin(), attack.end());
    for (const std::string& path : sheets) {
        const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet(path);
        ASSERT_GE(sheet.size(), 14u) << path;
        // Frames must be named "1" up to the sheet's size without a gap: a sheet of 14 whose last
        // frame is named "15" fails at n = 14.
        for (size_t n = 1; n <= sheet.size(); ++n) {
            const qm::Sprite* s = sheet.Find(std::to_string(n));
            ASSERT_NE(s, nullptr) << path << " frame " << n;
            qm::Vec2 tip;
            EXPECT_TRUE(s->PointOffset("staffTip", tip)) << path << " frame " << n << " has no staff tip";
        }
    }
}

TEST(ContentScenes, EverySceneLoadsWithoutErrors) {
    HarnessOptions o;
    o.fixtures = false;
    Harness h(std::move(o));
    for (const std::string& scene : h.world().sceneList()) {
        SCOPED_TRACE(scene);
        qm::Log::ClearCapture();
        // The capture is emptied before each scene, so the errors read below come from this load.
        ASSERT_TRUE(h.Load(scene));
        for (const qm::LogLine& l : qm::Log::Captured())
            EXPECT_NE(l.level, qm::LogLevel::Error) << l.text;
    }
}

TEST(ContentPaths, ASheetPathFromSceneDataCannotLeaveTheContentFolders) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // A climb from the start, an absolute path, and one that begins inside a folder: there the
    // first ".." cancels "Items" and the other three climb out.
    for (const char* bad : {"../../../etc/passwd", "/etc/passwd", "Items/../../../../etc/hosts"}) {
        SCOPED_TRACE(bad);
        qm::Log::ClearCapture();
        qm::GameObject* go = h.world().CreateObject("Decoration");
        go->AddComponent<qm::SpriteRenderer>();
        // The path is set before the step runs, and the log is read only after it, so a refusal at
        // either moment is caught.
        go->AddComponent<RandomAnimatorController>()->SpritePaths = {bad};
        h.Step();
        bool named = false;
        for (const qm::LogLine& l : qm::Log::Captured())
            if (l.level == qm::LogLevel::Error && l.text.find(bad) != std::string::npos) named = true;
        EXPECT_TRUE(named) << "one error names the refused path";
    }
}

} // namespace
