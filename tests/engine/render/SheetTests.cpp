// Sprite sheets by resource path: frames, pivots, points and tags from the JSON, the
// search over roots, one clear error per broken sheet, and drawing a sheet loaded
// before any renderer existed.
#include <stb_image_write.h>

#include <fstream>

#include "engine/render/Resources.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace qmtest;
namespace fs = std::filesystem;

namespace {

// Loads sprite sheets and pictures by path and checks the frames, the lookups, the log and, at the
// end, the drawn pixels. Some tests read the fixture folder, others write small JSON and PNG files
// to a temporary root and point the loader there. Roots and loaded sheets are reached through
// static calls, so the fixture resets them around each test. Expected errors are counted in the
// captured log, which makes a repeated message a failure as well as a missing one.
const std::string kFixtureRoot = std::string(QM_TEST_FIXTURES) + "/render";

// Fills all four channels of each pixel with 200; the tests that use it care about the picture's
// size, not its colours. The last argument of the write call is the row length in bytes, w * 4. A
// failed assertion ends only this helper, not the test that called it.
void WritePng(const fs::path& p, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    fs::create_directories(p.parent_path());
    ASSERT_NE(stbi_write_png(p.string().c_str(), w, h, 4, rgba.data(), w * 4), 0);
}

// Binary mode keeps the bytes as given on every platform, without line ending changes.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class SheetTest : public RenderWorld {
  protected:
    void SetUp() override {
        RenderWorld::SetUp();
        // Cleared before the roots are set, so that a sheet loaded by an earlier test under the
        // same path is not handed out here.
        qm::Resources::Clear();
        qm::Resources::SetRoots({kFixtureRoot});
    }
    void TearDown() override {
        qm::Resources::Clear();
        RenderWorld::TearDown();
    }
};

} // namespace

TEST_F(SheetTest, FixtureSheetGivesFramesInFileOrderWithRectsPivotsPointsAndTags) {
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Test/tiny");
    EXPECT_TRUE(qm::Log::Captured().empty());
    ASSERT_EQ(sheet.size(), 3u);
    struct Expected {
        const char* name;
        SDL_Rect rect;
        qm::Vec2 pivot;
        int duration;
    };
    const Expected expected[] = {
        {"idle", {0, 0, 2, 2}, {1, 2}, 100},
        {"walk", {2, 0, 2, 2}, {1, 1}, 150}, // no pivot in the JSON: the centre
        {"tall", {0, 2, 4, 2}, {2, 2}, 80},
    };
    for (size_t i = 0; i < 3; ++i) {
        // Lookup by index and by name must give the same object, not two equal copies.
        const qm::Sprite* s = sheet.At(i);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(s->name, expected[i].name);
        EXPECT_EQ(sheet.Find(expected[i].name), s);
        EXPECT_EQ(s->rect.x, expected[i].rect.x);
        EXPECT_EQ(s->rect.y, expected[i].rect.y);
        EXPECT_EQ(s->rect.w, expected[i].rect.w);
        EXPECT_EQ(s->rect.h, expected[i].rect.h);
        EXPECT_EQ(s->pivot, expected[i].pivot);
        EXPECT_EQ(s->durationMs, expected[i].duration);
        EXPECT_EQ(s->pixelsPerUnit, 16.f);
        EXPECT_TRUE(s->valid());
    }
    // An index past the end and an unknown name both give null, so callers can test the pointer.
    EXPECT_EQ(sheet.At(3), nullptr);
    EXPECT_EQ(sheet.Find("run"), nullptr);

    const qm::Sprite& idle = *sheet.Find("idle");
    ASSERT_EQ(idle.points.size(), 1u);
    EXPECT_EQ(idle.points.at("staffTip"), (qm::Vec2{0, 0}));
    qm::Vec2 tip;
    ASSERT_TRUE(idle.PointOffset("staffTip", tip)); // one pixel left of the pivot, two up
    // The point is at (0, 0) and the pivot at (1, 2), in pixels with y down. The offset is in
    // world units with y up: x is (0 - 1) / 16 and y is (2 - 0) / 16.
    EXPECT_EQ(tip, (qm::Vec2{-1 / 16.f, 2 / 16.f}));
    EXPECT_FALSE(idle.PointOffset("hat", tip));
    EXPECT_TRUE(sheet.Find("walk")->points.empty());
    const qm::Sprite& tall = *sheet.Find("tall");
    // Points keep fractions of a pixel; they are not rounded to whole ones.
    EXPECT_EQ(tall.points.at("a"), (qm::Vec2{0.5f, 1}));
    EXPECT_EQ(tall.points.at("b"), (qm::Vec2{3, 0}));

    ASSERT_EQ(sheet.tags().size(), 1u);
    EXPECT_EQ(sheet.tags()[0].name, "move");
    EXPECT_EQ(sheet.tags()[0].from, 0);
    EXPECT_EQ(sheet.tags()[0].to, 1);
    // The pointer leads into the sheet's own tag list.
    EXPECT_EQ(sheet.Tag("move"), &sheet.tags()[0]);
    EXPECT_EQ(sheet.image().rect.w, 4);
    EXPECT_EQ(sheet.image().rect.h, 4);
    // Every frame shares the one picture.
    EXPECT_EQ(sheet.At(0)->texture, sheet.At(2)->texture);

    // Cached: the same sheet again, frames at the same addresses.
    EXPECT_EQ(&qm::Resources::LoadSpriteSheet("Test/tiny"), &sheet);
}

TEST_F(SheetTest, PngWithoutJsonIsOneCentredFrame) {
    // A missing JSON is no error while the picture exists. The frame covers the whole 3 x 2
    // picture, is named "0", and its pivot is half the size, (1.5, 1), with the fraction kept.
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Test/lone");
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(sheet.At(0)->name, "0");
    EXPECT_EQ(sheet.At(0)->rect.w, 3);
    EXPECT_EQ(sheet.At(0)->rect.h, 2);
    EXPECT_EQ(sheet.At(0)->pivot, (qm::Vec2{1.5f, 1}));
    EXPECT_TRUE(qm::Log::Captured().empty());
}

TEST_F(SheetTest, BrokenSheetsGiveOneErrorNamingThePathAndAnEmptySheet) {
    fs::path root = TempDir("broken_sheets");
    fs::path dir = root / "sprites" / "Bad";
    // Held in a variable because the table below keeps its c_str() pointer; a temporary would be
    // gone before the files are written.
    const std::string oneFrame = R"({"frames":[{"filename":"1","frame":{"x":0,"y":0,"w":2,"h":2}}]})";
    struct Case {
        const char* name;
        const char* json; // null: no JSON file
        bool png;
        const char* says;
    };
    // The pictures written for these cases are 4 x 2 pixels. "outside" starts at x 3 with width 2,
    // so it ends at 5, past the edge at 4. In "hugeWidth", 1 + 2147483647 would overflow a 32-bit
    // int if the sum were taken before the check. -1e39 is beyond the range of a float, and 3e9
    // beyond that of a 32-bit int. "badTag" has an ordinary number, but its "to" of 4 points past
    // the sheet's one frame.
    const Case cases[] = {
        {"missing", nullptr, false, "not found"},
        {"malformed", R"({"frames":[{"filename":"1",)", true, "not valid JSON"},
        {"notAnObject", "[1,2]", true, "the top level is not an object"},
        {"noFrames", R"({"meta":{}})", true, "no \"frames\""},
        {"noRect", R"({"frames":[{"filename":"1"}]})", true, "has no \"frame\" rectangle"},
        {"emptyRect", R"({"frames":[{"filename":"1","frame":{"x":0,"y":0,"w":0,"h":2}}]})", true,
         "empty or negative"},
        {"textNumber", R"({"frames":[{"filename":"1","frame":{"x":"0","y":0,"w":2,"h":2}}]})", true,
         "has no number \"x\""},
        {"outside", R"({"frames":[{"filename":"1","frame":{"x":3,"y":0,"w":2,"h":2}}]})", true,
         "lies outside"},
        {"badPivot", R"({"frames":[{"filename":"1","frame":{"x":0,"y":0,"w":2,"h":2},"pivot":{"x":1}}]})",
         true, "needs numbers x and y"},
        {"hugeX", R"({"frames":[{"filename":"1","frame":{"x":1e20,"y":0,"w":2,"h":2}}]})", true,
         "\"x\" is out of range"},
        {"hugeWidth", R"({"frames":[{"filename":"1","frame":{"x":1,"y":0,"w":2147483647,"h":2}}]})", true,
         "\"w\" is out of range"},
        {"hugeDuration",
         R"({"frames":[{"filename":"1","frame":{"x":0,"y":0,"w":2,"h":2},"duration":1e300}]})", true,
         "\"duration\" is not a number of milliseconds"},
        {"hugePivot",
         R"({"frames":[{"filename":"1","frame":{"x":0,"y":0,"w":2,"h":2},"pivot":{"x":1e300,"y":0}}]})", true,
         "x and y are out of range"},
        {"hugePoint",
         R"({"frames":[{"filename":"1","frame":{"x":0,"y":0,"w":2,"h":2},"points":{"tip":{"x":0,"y":-1e39}}}]})",
         true, "points.tip: x and y are out of range"},
        {"hugeTag",
         R"({"frames":[{"frame":{"x":0,"y":0,"w":2,"h":2}}],"meta":{"frameTags":[{"name":"run","from":0,"to":3e9}]}})",
         true, "\"to\" is out of range"},
        {"badTag",
         R"({"frames":[{"frame":{"x":0,"y":0,"w":2,"h":2}}],"meta":{"frameTags":[{"name":"run","from":0,"to":4}]}})",
         true, "are not in the sheet"},
        {"noPng", oneFrame.c_str(), false, "the picture is missing"},
        {"garbagePng", oneFrame.c_str(), true, "cannot read the picture"},
    };
    // All the files are written first, so that every load below sees the finished folder.
    for (const Case& c : cases) {
        if (c.json) WriteText(dir / (std::string(c.name) + ".json"), c.json);
        if (c.png) {
            // The file must exist but not decode, which tells "cannot read the picture" apart from
            // "the picture is missing".
            if (std::string(c.name) == "garbagePng")
                WriteText(dir / "garbagePng.png", "this is not a picture");
            else
                WritePng(dir / (std::string(c.name) + ".png"), 4, 2);
        }
    }
    qm::Resources::SetRoots({root.string()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::Log::ClearCapture();
        std::string path = std::string("Bad/") + c.name;
        const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet(path);
        EXPECT_TRUE(sheet.empty());
        // An empty sheet can still be asked for frames and answers null.
        EXPECT_EQ(sheet.At(0), nullptr);
        EXPECT_EQ(sheet.Find("1"), nullptr);
        // Stops here if the count is wrong, as the next line takes the first entry.
        ASSERT_EQ(qm::Log::Captured().size(), 1u);
        const qm::LogLine& line = qm::Log::Captured()[0];
        EXPECT_EQ(line.level, qm::LogLevel::Error);
        EXPECT_NE(line.text.find("\"" + path + "\""), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(c.says), std::string::npos) << line.text;
        // Asked again: the same empty sheet, no second error.
        EXPECT_EQ(&qm::Resources::LoadSpriteSheet(path), &sheet);
        EXPECT_EQ(qm::Log::Captured().size(), 1u);
    }
}

TEST_F(SheetTest, RootsAreSearchedInOrderAndChangingThemKeepsOldSheetsAlive) {
    fs::path first = TempDir("roots_first"), second = TempDir("roots_second");
    // The first raw string ends with the quote that opens the name and the second starts with the
    // quote that closes it, so the frame's name lands between them as JSON text.
    auto sheetNamed = [](const std::string& frame) {
        return R"({"frames":[{"filename":")" + frame + R"(","frame":{"x":0,"y":0,"w":2,"h":2}}]})";
    };
    // "Dup/s" exists in both roots under different frame names, so the name tells which root was
    // used. "Only/s" exists in the second alone and shows that the search goes on after a miss.
    WriteText(first / "sprites/Dup/s.json", sheetNamed("fromFirst"));
    WritePng(first / "sprites/Dup/s.png", 2, 2);
    WriteText(second / "sprites/Dup/s.json", sheetNamed("fromSecond"));
    WritePng(second / "sprites/Dup/s.png", 2, 2);
    WriteText(second / "sprites/Only/s.json", sheetNamed("onlySecond"));
    WritePng(second / "sprites/Only/s.png", 2, 2);

    qm::Resources::SetRoots({first.string(), second.string()});
    const qm::SpriteSheet& a = qm::Resources::LoadSpriteSheet("Dup/s");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a.At(0)->name, "fromFirst");
    EXPECT_EQ(qm::Resources::LoadSpriteSheet("Only/s").At(0)->name, "onlySecond");
    // The same roots again keep the cache.
    qm::Resources::SetRoots({first.string(), second.string()});
    // Equal addresses show that the sheet was not loaded again.
    EXPECT_EQ(&qm::Resources::LoadSpriteSheet("Dup/s"), &a);

    // The same two folders in another order count as a change, because the order decides which
    // "Dup/s" wins.
    qm::Resources::SetRoots({second.string(), first.string()});
    // The earlier reference must stay usable after this load, since sprites and callers may still
    // hold it.
    const qm::SpriteSheet& b = qm::Resources::LoadSpriteSheet("Dup/s");
    EXPECT_EQ(b.At(0)->name, "fromSecond");
    // What was handed out before is still there.
    EXPECT_EQ(a.At(0)->name, "fromFirst");
    EXPECT_TRUE(qm::Log::Captured().empty());
}

TEST_F(SheetTest, NoRootsOrNoPathIsOneError) {
    // With no roots the search has nowhere to look, and that is reported as "not found", not as a
    // separate kind of error.
    qm::Resources::SetRoots({});
    EXPECT_TRUE(qm::Resources::LoadSpriteSheet("Test/tiny").empty());
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Sprite sheet \"Test/tiny\" not found"), 1);
    qm::Resources::SetRoots({kFixtureRoot});
    // The roots are set again first, so the error can only come from the empty path.
    EXPECT_TRUE(qm::Resources::LoadSpriteSheet("").empty());
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Sprite sheet \"\": no path given"), 1);
}

TEST_F(SheetTest, LoadImageFindsAPictureUnderTheRootsOrByPath) {
    // Pictures are named with folder and file ending, unlike sheets, where "Test/tiny" is enough.
    const qm::Sprite& byRoot = qm::Resources::LoadImage("sprites/Test/tiny.png");
    EXPECT_TRUE(byRoot.valid());
    EXPECT_EQ(byRoot.rect.w, 4);
    const qm::Sprite& byPath = qm::Resources::LoadImage(kFixtureRoot + "/sprites/Test/lone.png");
    EXPECT_EQ(byPath.rect.w, 3);
    EXPECT_TRUE(qm::Log::Captured().empty());
    // A missing picture gives an invalid sprite that can still be asked, and one error.
    EXPECT_FALSE(qm::Resources::LoadImage("sprites/Test/none.png").valid());
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Picture \"sprites/Test/none.png\" not found"), 1);
}

TEST_F(SheetTest, SheetLoadedBeforeTheRendererDrawsItsPixels) {
    // Loaded with no renderer in the process: the GPU copy is made on first draw.
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Test/tiny");
    // Stops before the Find results below are dereferenced.
    ASSERT_EQ(sheet.size(), 3u);
    // The renderer must be made after the sheet is loaded; the other way round, the late GPU copy
    // would not be tested. In a 480 x 270 frame the world origin falls on (240, 135), so the pivot
    // (1, 2) puts the left edge of "idle" at 239 and its top at 133. Four units at 16 pixels each
    // move "tall" by 64, to 304, and its pivot takes off 2.
    MakeRender(480, 270);
    MakeCamera();
    // "idle" (red green / green red) with its pivot (1, 2) on the origin: pixels (239..240, 133..134).
    MakeSprite(*sheet.Find("idle"), {0, 0});
    // "tall" (white, its top-right pixel clear) with its pivot (2, 2) at (4, 0): pixels (302..305, 133..134).
    MakeSprite(*sheet.Find("tall"), {4, 0});
    Frame f = Capture();
    EXPECT_EQ(f.At(239, 133), kRed);
    EXPECT_EQ(f.At(240, 133), kGreen);
    EXPECT_EQ(f.At(239, 134), kGreen);
    EXPECT_EQ(f.At(240, 134), kRed);
    // One pixel to the left and one below must still be background, which catches a sprite drawn
    // too large or shifted.
    EXPECT_EQ(f.At(238, 133), kSky);
    EXPECT_EQ(f.At(239, 135), kSky);
    EXPECT_EQ(f.At(302, 133), kWhite);
    EXPECT_EQ(f.At(304, 133), kWhite);
    EXPECT_EQ(f.At(305, 133), kSky); // transparent in the picture
    // The pixel below the clear one is solid, so the gap is a single pixel and not a missing
    // column.
    EXPECT_EQ(f.At(305, 134), kWhite);
    EXPECT_TRUE(qm::Log::Captured().empty());
}
