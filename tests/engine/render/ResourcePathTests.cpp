// Resource paths come from scene data: every loader refuses a path that is absolute,
// holds "..", a backslash or a NUL, or whose file lies outside its root through a link,
// with one error line naming the path and an empty result.
#include "engine/core/ResourcePath.h"
#include "engine/render/AnimatorGraph.h"
#include "tests/engine/render/AnimTestKit.h"

using namespace qmtest;

namespace {

// Feeds one table of good and bad paths to the sheet, graph, file and picture loaders and checks
// both the result and the single log line each refusal leaves. The fixture builds matching files
// inside and outside the root, so a refused link leads to content that exists. Each loader call
// starts from an empty log capture, because the shared check counts lines exactly. The last tests
// call the path functions directly, without a world or files.
class ResourcePathTest : public AnimWorld {
  protected:
    void SetUp() override {
        AnimWorld::SetUp();
        // Inside the root: the sheet Safe/s, the graph Safe/s and the picture sprites/Safe/s.png.
        WriteSheet(root, "Safe/s", {"1"});
        WriteGraph("Safe/s", R"({"states": [{"name": "a", "sheet": "Safe/s", "frames": ["1"]}]})");
        // Outside it, the same files, reached through links inside the root.
        outside =
            TempDir(std::string("outside_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        // The outside folder has the same layout as a root, so "Link/s" reaches its "s" through
        // the links below.
        WriteSheet(outside, "s", {"1"});
        WriteText(outside / "animators" / "s.json",
                  R"({"states": [{"name": "a", "sheet": "Safe/s", "frames": ["1"]}]})");
        // "Link/s" is relative and holds no "..", so its text alone looks fine; the file is found
        // to be outside once the link is followed.
        fs::create_directory_symlink(outside / "sprites", root / "sprites" / "Link");
        fs::create_directory_symlink(outside / "animators", root / "animators" / "Link");
    }

    fs::path outside;
};

struct PathCase {
    const char* what;
    std::string path;
    const char* refusal; // null: the path is fine
};

// The absolute case is built on the caller's folder, so for sheets and graphs it names content
// that exists and the refusal cannot be a mere "not found". The NUL case gives its length, 6 + 1 +
// 4 = 11, because a plain literal would end at the NUL and become the valid "Safe/s".
std::vector<PathCase> Cases(const std::string& absoluteRoot) {
    return {
        {"a plain path", "Safe/s", nullptr},
        {"a path through the current folder", "./Safe/s", nullptr},
        {"absolute", absoluteRoot + "/Safe/s", "the path is absolute"},
        {"up and out", "../outside/s", "the path holds \"..\""},
        {"up inside", "Safe/../Safe/s", "the path holds \"..\""},
        {"a backslash", "Safe\\s", "the path holds a backslash"},
        {"a NUL", std::string("Safe/s\0.png", 11), "the path holds a NUL character"},
        {"a link out of the root", "Link/s", "lies outside the content folder"},
        {"empty", "", "no path given"},
    };
}

// The one error line of a refusal, checked.
void ExpectRefused(const std::string& kind, const std::string& path, const char* refusal) {
    // The assertion leaves this helper before the lines below index an empty capture. It also
    // needs the caller to have cleared earlier lines.
    ASSERT_EQ(qm::Log::Captured().size(), 1u) << AllLines();
    const std::string& line = qm::Log::Captured()[0].text;
    EXPECT_EQ(qm::Log::Captured()[0].level, qm::LogLevel::Error);
    EXPECT_TRUE(line.starts_with(kind)) << line;
    std::string quoted = path;
    // The log shows a NUL as a backslash and a zero, so the 11 bytes of that case are looked for
    // as 12 characters. Only the first NUL is replaced, which is enough for a table with one.
    if (size_t nul = quoted.find('\0'); nul != std::string::npos) quoted.replace(nul, 1, "\\0");
    if (!path.empty()) {
        EXPECT_NE(line.find("\"" + quoted + "\""), std::string::npos) << line;
    }
    EXPECT_NE(line.find(refusal), std::string::npos) << line;
}

} // namespace

TEST_F(ResourcePathTest, SheetsAndGraphsRefuseUnsafePaths) {
    for (const PathCase& c : Cases((root / "sprites").string())) {
        SCOPED_TRACE(c.what);
        qm::Log::ClearCapture();
        // A refusal still gives a reference, to an empty sheet, where the graph loader below gives
        // null.
        const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet(c.path);
        if (!c.refusal) {
            EXPECT_EQ(sheet.size(), 1u);
            EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
        } else {
            EXPECT_TRUE(sheet.empty());
            ExpectRefused("Sprite sheet", c.path, c.refusal);
        }
    }
    // The table is built again because the absolute case must point into the graphs' folder this
    // time.
    for (const PathCase& c : Cases((root / "animators").string())) {
        SCOPED_TRACE(std::string("graph: ") + c.what);
        qm::Log::ClearCapture();
        auto graph = qm::AnimatorGraph::Load(c.path);
        if (!c.refusal) {
            EXPECT_NE(graph, nullptr);
            EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
        } else {
            EXPECT_EQ(graph, nullptr);
            ExpectRefused("Animator graph", c.path, c.refusal);
        }
    }
}

TEST_F(ResourcePathTest, FilesAndPicturesUnderTheRootsRefuseUnsafePaths) {
    for (const PathCase& c : Cases(root.string())) {
        // With the folder and ending added, an empty path would become "sprites/.png", which is no
        // longer empty and would not meet the "no path given" refusal.
        if (c.path.empty()) continue;
        // The same cases as files under the root: "sprites/<path>.png".
        const bool absolute = std::string(c.what) == "absolute";
        // The absolute case ignores c.path and names the real picture, since the picture loader
        // below must succeed with it. The others keep their fault inside the longer path:
        // "../outside/s" becomes "sprites/../outside/s.png".
        std::string file =
            absolute ? (root / "sprites" / "Safe" / "s.png").string() : "sprites/" + c.path + ".png";
        SCOPED_TRACE(c.what);

        qm::Log::ClearCapture();
        std::string found = qm::Resources::FindFile(file);
        if (!c.refusal) {
            EXPECT_TRUE(qm::Resources::IsInside(root.string(), found)) << found;
            EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
        } else {
            EXPECT_EQ(found, "");
            ExpectRefused("Resource path", file, c.refusal);
        }

        // Pictures take an absolute file path as given (tools and tests); the rest are checked.
        qm::Log::ClearCapture();
        const qm::Sprite& picture = qm::Resources::LoadImage(file);
        if (!c.refusal || absolute) {
            EXPECT_TRUE(picture.valid());
            EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
        } else {
            EXPECT_FALSE(picture.valid());
            ExpectRefused("Picture", file, c.refusal);
        }
    }
}

TEST_F(ResourcePathTest, AnimatorWithAnUnsafeGraphPathShowsNothing) {
    qm::Animator* a = MakeAnimated("Link/s");
    world.Frame(1.f / 60.f);
    EXPECT_FALSE(a->valid());
    EXPECT_EQ(Shown(a), "-");
    // The capture is not cleared after the animator is made, so making it and running a frame may
    // log the refusal only once between them.
    ExpectRefused("Animator graph", "Link/s", "lies outside the content folder");
    // The file inside the root plays.
    qm::Log::ClearCapture();
    // The same component recovers from the refused graph; it need not be made again.
    EXPECT_TRUE(a->SetGraph("Safe/s"));
    world.Frame(1.f / 60.f);
    EXPECT_EQ(Shown(a), "1");
    EXPECT_TRUE(qm::Log::Captured().empty()) << AllLines();
}

TEST(ResourcePathCheck, IsSafePathAndIsInside) {
    struct Case {
        std::string path;
        bool safe;
    };
    // ".." is refused wherever it stands in the text, so "a..b" fails although it would not climb
    // out of a folder.
    const Case cases[] = {
        {"WizardSprites/wizard1", true},
        {"a", true},
        {"a/b/c", true},
        {"./a", true},
        {"a..b", false},
        {"..", false},
        {"/a", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"", false},
        {"a/../b", false},
        {"a/..", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(qm::Resources::IsSafePath(c.path, &why), c.safe) << c.path;
        // The reason is filled exactly when the path is refused.
        EXPECT_EQ(why.empty(), c.safe) << c.path;
    }
    // Part by part: a sibling folder whose name starts like the root is outside it.
    EXPECT_TRUE(qm::Resources::IsInside("/srv/content", "/srv/content/a.png"));
    // A slash at the end of the root must not count as one more part.
    EXPECT_TRUE(qm::Resources::IsInside("/srv/content/", "/srv/content/x/a.png"));
    EXPECT_FALSE(qm::Resources::IsInside("/srv/content", "/srv/content2/a.png"));
    // As text this starts with the root, but the ".." makes it /srv/a.png.
    EXPECT_FALSE(qm::Resources::IsInside("/srv/content", "/srv/content/../a.png"));
    EXPECT_FALSE(qm::Resources::IsInside("/srv/content", "/srv"));
}

TEST(ResourcePathCheck, QuotedPathsShowControlCharactersAndStayShort) {
    EXPECT_EQ(qm::resource_path::Quote("a/b.png"), "\"a/b.png\"");
    // Five bytes go in: the NUL comes out as \0, the other control characters as \x and two hex
    // digits.
    EXPECT_EQ(qm::resource_path::Quote(std::string("a\0b\n\x1b", 5)), "\"a\\0b\\x0a\\x1b\"");
    std::string longPath(1000, 'x');
    // The first 200 characters are kept, then three dots: 205 characters with the quotes instead
    // of 1002.
    EXPECT_EQ(qm::resource_path::Quote(longPath), "\"" + std::string(200, 'x') + "...\"");
}
