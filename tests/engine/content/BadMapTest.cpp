// Hostile maps and tilesets: each is written into a folder of its own, read, and must
// give one error line naming the file (and where it can the layer, object or property),
// never a crash, a hang or an unbounded read.
#include "engine/content/SceneLoader.h"
#include "engine/content/TiledMap.h"
#include "engine/core/Log.h"
#include "engine/core/ResourcePath.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/content/ContentTestSupport.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qm::TiledMap;

// A folder for one case: <tmp>/qm_bad_maps_<process>_<test>/<case>/content holds the maps (the
// process in the name keeps two runs of the suite at once apart);
// <case>/outside is a folder beside it that no map may reach.
class BadMapTest : public ::testing::Test {
  protected:
    // Echo goes off here and comes back in TearDown, since the cases below log or report errors on
    // purpose. The capture is emptied so that lines from an earlier test do not mix with this
    // one's.
    void SetUp() override {
        qm::Log::SetEcho(false);
        qm::Log::ClearCapture();
        base = fs::temp_directory_path() / ("qm_bad_maps_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an aborted run can carry this very name.
        // Removing a path that does not exist is not an error.
        fs::remove_all(base);
    }
    void TearDown() override {
        // remove_all deletes symbolic links themselves and does not follow them, so the cases that
        // link to /dev/zero or to the outside folder lose only the link.
        fs::remove_all(base);
        qm::Log::SetEcho(true);
    }

    // A fresh case folder; returns its content folder.
    fs::path NewCase() {
        // The counter gives the cases of one test the folders 0, 1, 2 and so on, so what one case
        // puts on disk is not seen by the next. It starts at 0 for each test because gtest builds
        // a new fixture object every time.
        fs::path c = base / std::to_string(cases++);
        fs::create_directories(c / "content");
        fs::create_directories(c / "outside");
        // The tileset outside is the same valid text as the one inside. When a path leading to it
        // is refused, the place must be the reason, not the content.
        WriteText(c / "outside" / "far.tsj", kGoodTileset);
        WriteText(c / "content" / "good.tsj", kGoodTileset);
        return c / "content";
    }
    // Makes the parent folders first, so callers can name a path in a folder that does not exist
    // yet. The stream is a temporary that closes at the end of its statement, so the text is on
    // disk before the caller goes on to resize, link or read the file.
    static void WriteText(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A small map with one tile layer drawn from the tileset `source`.
    static std::string MapWithTileset(const std::string& source) {
        // The source is pasted into the JSON as it is, so a caller must pass it already escaped
        // for JSON. In the data, id 1 is the first tile of this tileset (firstgid 1) and 0 is an
        // empty cell.
        return R"({"width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,
                   "tilesets": [{"firstgid": 1, "source": ")" +
               source + R"("}],
                   "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [1, 0]}]})";
    }

    // The numbers agree with one another: a 32 x 16 image cut into 16 x 16 tiles gives 2 columns,
    // 1 row and 2 tiles. A mismatch could raise an error of its own and spoil the cases that
    // expect none.
    static constexpr const char* kGoodTileset =
        R"({"type": "tileset", "name": "t", "image": "sprites/Tiles/t.png", "imagewidth": 32, "imageheight": 16,
            "columns": 2, "tilecount": 2, "tilewidth": 16, "tileheight": 16})";

    fs::path base;
    int cases = 0;
};

// The tileset a map names is read like every content file: confined to the content
// folder, a regular file, and no bigger than the cap.
TEST_F(BadMapTest, ATilesetIsReadOnlyFromARegularFileInsideTheContentFolder) {
    struct Case {
        const char* name;
        // Escaped twice where it holds a backslash: four in the C++ literal become two in the JSON
        // text, which JSON reads as one.
        std::string source;                        // as written in the map
        // May be null, which makes an empty std::function; the loop tests for that before calling
        // it. These lambdas return nothing, which is what lets the pipe case use ASSERT_EQ inside
        // one.
        std::function<void(const fs::path&)> make; // puts things into the content folder
        // Only a part of the expected line; the loop checks the start of the line, with the map's
        // path, separately.
        std::string error;                         // "" = read without an error
    };
    // The cases cover each way out of the folder (absolute path, "..", links) and each kind of
    // thing that is not a plain file. The pipe has no writer, so an ordinary open for reading
    // would block for ever: the type has to be checked before the open, or the test hangs.
    // /dev/zero never ends, so it would defeat a reader that reads until the end of the file.
    const Case cases[] = {
        {"beside the map", "good.tsj", nullptr, ""},
        {"down and up again, still inside", "sub/../good.tsj",
         [](const fs::path& c) { fs::create_directory(c / "sub"); }, ""},
        {"absolute", "/etc/passwd", nullptr, "tileset \"/etc/passwd\": refused: the path is absolute"},
        {"a device", "/dev/zero", nullptr, "tileset \"/dev/zero\": refused: the path is absolute"},
        {"up out of the folder", "../outside/far.tsj", nullptr,
         "tileset \"../outside/far.tsj\": refused: it lies outside the content folder"},
        {"a link out of the folder", "link/far.tsj",
         [](const fs::path& c) { fs::create_directory_symlink(c / ".." / "outside", c / "link"); },
         "tileset \"link/far.tsj\": refused: it lies outside the content folder"},
        {"a link to a device", "zero.tsj",
         [](const fs::path& c) { fs::create_symlink("/dev/zero", c / "zero.tsj"); },
         "tileset \"zero.tsj\": refused: it lies outside the content folder"},
        {"a pipe", "pipe.tsj",
         [](const fs::path& c) { ASSERT_EQ(::mkfifo((c / "pipe.tsj").c_str(), 0600), 0); },
         "pipe.tsj: it is not a regular file (a pipe)"},
        {"a folder", "folder.tsj", [](const fs::path& c) { fs::create_directory(c / "folder.tsj"); },
         "folder.tsj: it is not a regular file (a folder)"},
        {"over the cap", "huge.tsj",
         [](const fs::path& c) {
             // resize_file needs a file that exists, so a tiny one is written first and then
             // stretched to one byte over the cap, the smallest size that must be refused:
             // 67108864 + 1 = 67108865.
             WriteText(c / "huge.tsj", "{}");
             fs::resize_file(c / "huge.tsj", qm::resource_path::kMaxMapFileBytes + 1); // sparse: no disk used
         },
         "huge.tsj: it is 67108865 bytes; the limit is 67108864"},
        {"missing", "nowhere.tsj", nullptr, "nowhere.tsj: it does not exist"},
        {"a backslash", "sub\\\\good.tsj", nullptr, "refused: the path holds a backslash"},
        {"not JSON", "text.tsj", [](const fs::path& c) { WriteText(c / "text.tsj", "root:x:0:0"); },
         "text.tsj is not a JSON tileset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path content = NewCase();
        if (c.make) c.make(content);
        // Written after make has run, so the map is the last thing to enter the folder and make
        // cannot replace it.
        WriteText(content / "m.tmj", MapWithTileset(c.source));
        TiledMap map;
        std::vector<std::string> errors;
        // The read succeeds in every case here, even where the tileset is refused: a bad tileset
        // costs one error line, not the whole map.
        ASSERT_TRUE(qm::ReadTiledMap((content / "m.tmj").string(), map, errors));
        if (c.error.empty()) {
            // gtest evaluates the streamed message only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
            ASSERT_EQ(map.tilesets.size(), 1u);
            EXPECT_TRUE(map.tilesets[0].loaded);
            continue;
        }
        // An assertion that stops the test, because the lines below index errors[0]. Exactly one
        // also means that a refused tileset brings no further errors, such as one for the tile
        // that uses it.
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the very start, so this is a "starts with" test:
        // the line must open with the path of the map that names the tileset, whatever the
        // tileset's own path is.
        EXPECT_EQ(errors[0].rfind((content / "m.tmj").string() + ": tileset ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // The refused tileset keeps its entry in the list and is marked as not loaded. The check
        // fails both if the entry was dropped and if it counts as loaded.
        EXPECT_FALSE(map.tilesets.empty() || map.tilesets[0].loaded);
    }
}

// The map itself, and the folders the loader lets it and its tilesets come from.
TEST_F(BadMapTest, AMapIsReadOnlyFromARegularFileInsideTheContentFolders) {
    struct Case {
        const char* name;
        // Returns a value, so the lambdas below use EXPECT_EQ: gtest's ASSERT macros contain a
        // plain return and compile only in functions that return void.
        std::function<fs::path(const fs::path&)> make; // makes the map, returns its path
        std::string error;
    };
    const Case cases[] = {
        {"a pipe",
         [](const fs::path& c) {
             EXPECT_EQ(::mkfifo((c / "m.tmj").c_str(), 0600), 0);
             return c / "m.tmj";
         },
         "cannot open the map: it is not a regular file (a pipe)"},
        {"a folder",
         [](const fs::path& c) {
             fs::create_directory(c / "m.tmj");
             return c / "m.tmj";
         },
         "cannot open the map: it is not a regular file (a folder)"},
        {"a link out of the folder",
         [](const fs::path& c) {
             // The target is a valid map with its tileset beside it, so it would read well if the
             // link were followed. The refusal can then come only from where the link leads.
             WriteText(c / ".." / "outside" / "m.tmj", MapWithTileset("far.tsj"));
             fs::create_symlink(c / ".." / "outside" / "m.tmj", c / "m.tmj");
             return c / "m.tmj";
         },
         "the map is refused: it lies outside the content folders"},
        {"over the cap",
         [](const fs::path& c) {
             WriteText(c / "m.tmj", "{}");
             // One byte over the cap again: the map file has the same limit as a tileset file.
             fs::resize_file(c / "m.tmj", qm::resource_path::kMaxMapFileBytes + 1);
             return c / "m.tmj";
         },
         "cannot open the map: it is 67108865 bytes; the limit is 67108864"},
        {"missing", [](const fs::path& c) { return c / "m.tmj"; }, "cannot open the map: it does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path content = NewCase();
        std::string path = c.make(content).string();
        TiledMap map;
        std::vector<std::string> errors;
        // Unlike a bad tileset, a bad map file makes the read fail as a whole. The last argument
        // lists the folders that files may come from; the link case depends on it, as its message
        // speaks of these folders.
        EXPECT_FALSE(qm::ReadTiledMap(path, map, errors, {content.string()}));
        ASSERT_EQ(errors.size(), 1u);
        // The error names the path as the caller gave it, so for the link case it is the link
        // inside the folder that is named, not the file it leads to.
        EXPECT_EQ(errors[0].rfind(path + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }

    // Tilesets may come from any of the folders given (a test map using the game's
    // tilesets), never from elsewhere.
    fs::path content = NewCase();
    // The maps folder lies within the content folder, so "../good.tsj" written in a map there
    // leads to content/good.tsj: outside the first folder given but inside the second.
    fs::path maps = content / "maps";
    WriteText(maps / "m.tmj", MapWithTileset("../good.tsj"));
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ReadTiledMap((maps / "m.tmj").string(), map, errors, {maps.string(), content.string()}));
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The same file read again with only the maps folder allowed. The tileset that was fine a
    // moment ago is now refused, which shows that the list of folders decides and not the map's
    // own text. The map itself is still read.
    ASSERT_TRUE(qm::ReadTiledMap((maps / "m.tmj").string(), map, errors, {maps.string()}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tileset \"../good.tsj\": refused: it lies outside the content folder " +
                             maps.string()),
              std::string::npos)
        << errors[0];
}

// The picture of a tileset is never opened by its path: it is the sheet of that name,
// a resource path like any other.
TEST_F(BadMapTest, ATilesetsSheetIsASafeResourcePath) {
    // Each pair is the members put into the tileset and the error they must cause. In the first,
    // the sheet name is what follows "sprites/" without its extension:
    // "../../../etc/sprites/../../x.png" gives "../../x", which still holds "..". In the second,
    // the "sheet" property is used in place of the harmless image name.
    const std::pair<std::string, std::string> cases[] = {
        {R"("image": "../../../etc/sprites/../../x.png")",
         "the sprite sheet \"../../x\" is refused: the path holds \"..\""},
        {R"("image": "t.png", "properties": [{"name": "sheet", "type": "string", "value": "/etc/passwd"}])",
         "the sprite sheet \"/etc/passwd\" is refused: the path is absolute"},
    };
    for (const auto& [members, error] : cases) {
        SCOPED_TRACE(members);
        // The tileset is written inside the map, with no "source", so no tileset file takes part
        // and only the sheet name can be at fault.
        std::string text = R"({"width": 1, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": [],
            "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 16, "tileheight": 16, )" +
                           members + "}]}";
        TiledMap map;
        std::vector<std::string> errors;
        // Parses text, so "maps/m.tmj" does not have to exist; it serves as the name that opens
        // each error line.
        ASSERT_TRUE(qm::ParseTiledMap(text, "maps/m.tmj", map, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("maps/m.tmj: tileset \"t\": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(error), std::string::npos) << errors[0];
        // The refused name is not kept, so later code cannot pick it up from the tileset.
        EXPECT_TRUE(map.tilesets[0].sheet.empty());
    }
}

// A scene loader refuses a scene name that would reach outside its folder.
TEST_F(BadMapTest, TheSceneLoaderRefusesUnsafeSceneNames) {
    fs::path content = NewCase();
    // A readable map with a good tileset really lies where the first name points. If the name were
    // simply joined to the content folder, the load would find it, so a failure here cannot be a
    // mere missing file.
    WriteText(content / ".." / "outside" / "Escape.tmj", MapWithTileset("far.tsj"));
    qm::World world;
    std::vector<std::string> seen;
    // Both names are put into the world's scene list, and the messages gathered below show that it
    // is the loader that turns them down.
    world.SetSceneList({"../outside/Escape", "/etc/passwd"});
    world.SetSceneLoader(
        qm::MakeTiledSceneLoader(content.string(), [&](const std::string&, const qm::SceneLoadReport& r) {
            // Appends instead of replacing, so the reports of both loads end up in one list in the
            // order of the calls. The lambda holds a reference to that list, which must outlive
            // the loads.
            seen.insert(seen.end(), r.errors.begin(), r.errors.end());
        }));
    EXPECT_FALSE(world.LoadSceneNow("../outside/Escape"));
    EXPECT_FALSE(world.LoadSceneNow("/etc/passwd"));
    // One error for each refused name, so neither load went on to try opening a file and report
    // that too.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Scene \"../outside/Escape\" refused: the path holds \"..\"");
    EXPECT_EQ(seen[1].rfind("Scene \"/etc/passwd\" refused: the path is absolute", 0), 0u) << seen[1];
}

// ---------------------------------------------------------------- nesting

std::string Repeat(const std::string& s, int n) {
    // With n at 0 or below the loop does not run and the result is empty, so NestedGroups(0) is
    // just the tile layer.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Groups `depth` deep around one tile layer.
std::string NestedGroups(int depth) {
    // Each group opens an object and an array, so it adds two levels of JSON. Depth 2 gives a
    // group in a group with the layer inside, and Repeat("]}", 2) closes them in the right order.
    return Repeat(R"({"type": "group", "name": "g", "layers": [)", depth) +
           R"({"type": "tilelayer", "name": "Deep", "width": 1, "height": 1, "data": [0]})" +
           Repeat("]}", depth);
}

// The layers are pasted as they are: one layer, or several already joined by commas. The text
// added here has no line break, so the line number in a nesting error depends only on the layers
// passed in.
std::string MapWithLayers(const std::string& layers) {
    return R"({"width": 1, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": [)" + layers + "]}";
}

// Deep nesting is refused before anything recursive sees it.
TEST(BadMapNesting, GroupsAndJsonNestOnlyAsDeepAsTheLimits) {
    struct Case {
        const char* name;
        std::string text;
        // What the parser returns. It can be true along with an error: a group too deep is skipped
        // and the rest is kept, while JSON nested too deep refuses the map.
        bool readable;
        std::string error; // "" = no error
    };
    // The path of the 33rd group is the names of the 32 around it and then its own: "g/" 32 times,
    // followed by "g" in the case below.
    const std::string deepPath = Repeat("g/", qm::kTiledMaxGroupDepth);
    const Case cases[] = {
        {"groups at the limit", MapWithLayers(NestedGroups(qm::kTiledMaxGroupDepth)), true, ""},
        {"groups one deeper", MapWithLayers(NestedGroups(qm::kTiledMaxGroupDepth + 1)), true,
         "m.tmj: layer \"" + deepPath +
             "g\": groups nest more than 32 deep here; the layers inside are not read"},
        {"groups 10,000 deep", MapWithLayers(NestedGroups(10000)), false,
         "m.tmj: the map is refused: its JSON nests more than 256 levels deep (line 1)"},
        {"a property value 100,000 arrays deep",
         MapWithLayers(R"({"type": "objectgroup", "name": "O", "objects": [{"id": 1, "properties": [
             {"name": "p", "type": "string", "value": )" +
                       Repeat("[", 100000) + Repeat("]", 100000) + "}]}]}"),
         false, "m.tmj: the map is refused: its JSON nests more than 256 levels deep (line 2)"},
        {"brackets inside strings do not count",
         MapWithLayers(R"({"type": "objectgroup", "name": ")" + Repeat("[{", 400) + R"(\"", "objects": []})"),
         true, ""},
        {"a tile that is an array",
         MapWithLayers(R"({"type": "tilelayer", "name": "L", "width": 1, "height": 1, "data": [[[1]]]})"),
         true, "m.tmj: layer \"L\": tile 0 is [...], not a tile id"},
        {"a property value that is an object",
         MapWithLayers(
             R"({"type": "objectgroup", "name": "O", "objects": [{"id": 1, "point": true, "properties": [
             {"name": "p", "type": "int", "value": {"a": [1]}}]}]})"),
         true,
         "m.tmj: object 1 \"\" (): property \"p\": the value {...} is not a whole number from -1000000 to "
         "1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiledMap map;
        std::vector<std::string> errors;
        EXPECT_EQ(qm::ParseTiledMap(c.text, "m.tmj", map, errors), c.readable);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        // The whole line is compared here, including the shortened "[...]" and "{...}", which keep
        // a large wrong value out of the message.
        EXPECT_EQ(errors[0], c.error);
    }
    // The layers above the limit are still read.
    TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ParseTiledMap(MapWithLayers(NestedGroups(40)), "m.tmj", map, errors));
    // The list is flat and holds the groups too: the 32 allowed ones and the 33rd, which is kept
    // but not entered. The 7 groups below it and the tile layer are missing.
    EXPECT_EQ(map.layers.size(), static_cast<size_t>(qm::kTiledMaxGroupDepth + 1));
}

TEST_F(BadMapTest, ATilesetNestedTooDeepIsRefused) {
    fs::path content = NewCase();
    // The map around it is shallow, so the depth of a tileset file has to be checked when that
    // file is read. Both halves repeat 5000 times, which keeps the JSON well formed: depth is the
    // only thing wrong with it.
    WriteText(content / "deep.tsj",
              R"({"type": "tileset", "properties": )" + Repeat("[", 5000) + Repeat("]", 5000) + "}");
    WriteText(content / "m.tmj", MapWithTileset("deep.tsj"));
    TiledMap map;
    std::vector<std::string> errors;
    // Still true: the refused tileset is reported and the map is read without it.
    ASSERT_TRUE(qm::ReadTiledMap((content / "m.tmj").string(), map, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tileset \"deep.tsj\": " + (content / "deep.tsj").string() +
                             " is refused: its JSON nests more than 256 levels deep (line 1)"),
              std::string::npos)
        << errors[0];
}

// ---------------------------------------------------------------- numbers

// A map of one 2 x 1 tile layer, with `extra` members on the map and one more layer.
std::string MapWith(const std::string& mapMembers, const std::string& layer) {
    // mapMembers must be empty or end in a comma, as TilesetWith's result does, because "layers"
    // follows directly. The comma before the extra layer is added here, and only if there is one.
    return R"({"width": 2, "height": 1, "tilewidth": 16, "tileheight": 16, )" + mapMembers +
           R"( "layers": [{"type": "tilelayer", "name": "Ground", "width": 2, "height": 1, "data": [0, 0]})" +
           (layer.empty() ? "" : ", " + layer) + "]}";
}
// The fixed id and name are why the errors below start with: object 1 "T" (). The brackets are
// empty because the object is given no type.
std::string ObjectWith(const std::string& members) {
    return R"({"type": "objectgroup", "name": "O", "objects": [{"id": 1, "name": "T", )" + members + "}]}";
}
// Leaves out "firstgid", which each case gives itself because the allowed tile count depends on
// it. The trailing comma is the one MapWith needs.
std::string TilesetWith(const std::string& members) {
    return R"("tilesets": [{"name": "t", "image": "t.png", "tilewidth": 16, "tileheight": 16, )" + members +
           "}],";
}

// Every number a map gives is finite and in a sane range before anything uses it; one
// that is not is one error naming the file, the layer, object or tileset and the member.
TEST(BadMapNumbers, EveryNumberIsCheckedBeforeUse) {
    struct Case {
        std::string text;
        // False only where the map's own size is bad or the text is not valid JSON. A bad number
        // in a layer, object or tileset leaves the map readable.
        bool readable;
        std::string error;
    };
    // The common end of the errors for coordinates and offsets. The bounds are in pixels: 1048576
    // / 16 = 65536 tiles either way.
    const std::string pos = "; it must be a number from -1048576 to 1048576";
    // Several values sit just past a number type: 2147483648 past a signed 32-bit int, 4294967296
    // past an unsigned one, 1e39 past a float. 1e400 is past a double too, so the JSON parser
    // itself fails and the map is lost. Some limits are derived: with firstgid 268435455 only
    // 268435455 - 268435455 + 1 = 1 tile is left, 8 tiles allow ids 0 to 7, and parallax 50 inside
    // parallax 50 multiplies to 2500, over 100. A layer of 16384 x 16384 passes each side's limit,
    // but its 268435456 cells do not.
    const Case cases[] = {
        // The map.
        {R"({"width": 2147483647, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": []})", false,
         "m.tmj: \"width\" is 2147483647 tiles; maps are at most 16384 tiles wide and high"},
        {R"({"width": 1, "height": 10000000000, "tilewidth": 16, "tileheight": 16, "layers": []})", false,
         "m.tmj: \"height\" is 10000000000 tiles; maps are at most 16384 tiles wide and high"},
        {R"({"width": 1, "height": 1, "tilewidth": 2147483647, "tileheight": 16, "layers": []})", false,
         "m.tmj: the tiles are 2147483647 x 16 px; the game's tiles are 16 x 16"},
        {R"({"width": 1.5, "height": 1, "tilewidth": 16, "tileheight": 16, "layers": []})", false,
         "m.tmj: not a Tiled map (\"width\" is missing or not a positive whole number)"},
        // Objects.
        {MapWith("", ObjectWith(R"("x": 1e39)")), true, "m.tmj: object 1 \"T\" (): \"x\" is 1e+39" + pos},
        {MapWith("", ObjectWith(R"("x": 1e308, "y": 0)")), true,
         "m.tmj: object 1 \"T\" (): \"x\" is 1e+308" + pos},
        {MapWith("", ObjectWith(R"("y": -1e308)")), true, "m.tmj: object 1 \"T\" (): \"y\" is -1e+308" + pos},
        {MapWith("", ObjectWith(R"("x": 2147483647)")), true,
         "m.tmj: object 1 \"T\" (): \"x\" is 2147483647" + pos},
        {MapWith("", ObjectWith(R"("x": 1e400)")), false,
         "m.tmj: not a JSON map (number overflow parsing '1e400')"},
        {MapWith("", ObjectWith(R"("width": 1e9, "height": 16)")), true,
         "m.tmj: object 1 \"T\" (): \"width\" is 1000000000.0; it must be a number from 0 to 1048576"},
        {MapWith("", ObjectWith(R"("height": -5)")), true,
         "m.tmj: object 1 \"T\" (): \"height\" is -5; it must be a number from 0 to 1048576"},
        {MapWith("", ObjectWith(R"("rotation": 1e30)")), true,
         "m.tmj: object 1 \"T\" (): \"rotation\" is 1e+30; it must be a number from -360 to 360"},
        {MapWith("", ObjectWith(R"("polygon": [{"x": 0, "y": 0}, {"x": 1e39, "y": 0}])")), true,
         "m.tmj: object 1 \"T\" (): \"polygon\" has a point that is not two numbers from -1048576 to "
         "1048576"},
        {MapWith("", R"({"type": "objectgroup", "name": "O", "objects": [{"id": 2147483648, "name": "T"}]})"),
         true, "m.tmj: object 0 \"T\" (): the id, name or class has the wrong kind of value"},
        {MapWith("", ObjectWith(R"("gid": 4294967296)")), true,
         "m.tmj: object 1 \"T\" (): \"gid\" is not a tile id"},
        // Layers.
        {MapWith("", R"({"type": "tilelayer", "name": "L", "width": 2147483647, "height": 2, "data": [1]})"),
         true, "m.tmj: layer \"L\": \"width\" is 2147483647; it must be a whole number from 1 to 16384"},
        {MapWith("", R"({"type": "tilelayer", "name": "L", "width": 16384, "height": 16384, "data": []})"),
         true, "m.tmj: layer \"L\": is 16384 x 16384 tiles; a layer holds at most 16777216"},
        {MapWith("",
                 R"({"type": "tilelayer", "name": "L", "width": 2, "height": 1, "data": [1, 4294967296]})"),
         true, "m.tmj: layer \"L\": tile 1 is 4294967296, not a tile id"},
        {MapWith("", R"({"type": "objectgroup", "name": "L", "offsetx": 1e39, "objects": []})"), true,
         "m.tmj: layer \"L\": \"offsetx\" is 1e+39" + pos},
        {MapWith("", R"({"type": "objectgroup", "name": "L", "parallaxy": -1e30, "objects": []})"), true,
         "m.tmj: layer \"L\": \"parallaxy\" is -1e+30; it must be a number from -100 to 100"},
        {MapWith("", R"({"type": "group", "name": "G", "parallaxx": 50, "layers": [
             {"type": "objectgroup", "name": "L", "parallaxx": 50, "objects": []}]})"),
         true, "m.tmj: layer \"G/L\": its parallax with its groups' is more than 100"},
        {MapWith("", R"({"type": "objectgroup", "name": "L", "opacity": 2, "objects": []})"), true,
         "m.tmj: layer \"L\": \"opacity\" is 2; it must be a number from 0 to 1"},
        {MapWith("", R"({"type": "objectgroup", "name": "L", "id": -1, "objects": []})"), true,
         "m.tmj: layer \"L\": \"id\" is -1; it must be a whole number from 0 to 2147483647"},
        // Tilesets.
        {MapWith(TilesetWith(R"("firstgid": 1, "tilecount": 2147483647, "columns": 8)"), ""), true,
         "m.tmj: tileset \"t\": \"tilecount\" is 2147483647; it must be a whole number from 0 to 268435455"},
        {MapWith(TilesetWith(R"("firstgid": 2147483647, "tilecount": 8)"), ""), true,
         "m.tmj: tileset: \"firstgid\" is 2147483647; it must be a whole number from 1 to 268435455"},
        {MapWith(TilesetWith(R"("firstgid": 268435455, "tilecount": 2)"), ""), true,
         "m.tmj: tileset \"t\": \"tilecount\" is 2; it must be a whole number from 0 to 1"},
        {MapWith(TilesetWith(R"("firstgid": 1, "columns": -1)"), ""), true,
         "m.tmj: tileset \"t\": \"columns\" is -1; it must be a whole number from 0 to 65536"},
        {MapWith(TilesetWith(R"("firstgid": 1, "margin": 1e9)"), ""), true,
         "m.tmj: tileset \"t\": \"margin\" is 1000000000.0; it must be a whole number from 0 to 65536"},
        {MapWith(TilesetWith(R"("firstgid": 1, "spacing": -3)"), ""), true,
         "m.tmj: tileset \"t\": \"spacing\" is -3; it must be a whole number from 0 to 65536"},
        {MapWith(TilesetWith(R"("firstgid": 1, "imagewidth": 2147483647)"), ""), true,
         "m.tmj: tileset \"t\": \"imagewidth\" is 2147483647; it must be a whole number from 0 to 65536"},
        {MapWith(
             TilesetWith(R"("firstgid": 1, "tilecount": 8, "tiles": [{"id": 2147483648, "type": "Probe"}])"),
             ""),
         true, "m.tmj: tileset \"t\": a tile's \"id\" is 2147483648; it must be from 0 to 7"},
        // Numeric properties.
        {MapWith("", ObjectWith(R"("properties": [{"name": "n", "type": "int", "value": 2147483648}])")),
         true,
         "m.tmj: object 1 \"T\" (): property \"n\": the value 2147483648 is not a whole number from -1000000 "
         "to "
         "1000000"},
        {MapWith("", ObjectWith(R"("properties": [{"name": "f", "type": "float", "value": -1e39}])")), true,
         "m.tmj: object 1 \"T\" (): property \"f\": the value -1e+39 is not a number from -1000000 to "
         "1000000"},
        {MapWith("", ObjectWith(R"("properties": [{"name": "o", "type": "object", "value": 4294967296}])")),
         true, "m.tmj: object 1 \"T\" (): property \"o\": the value 4294967296 is not a valid object"},
        {MapWith(R"("properties": [{"name": "n", "type": "float", "value": -1e400}],)", ""), false,
         "m.tmj: not a JSON map (number overflow parsing '-1e400')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TiledMap map;
        std::vector<std::string> errors;
        EXPECT_EQ(qm::ParseTiledMap(c.text, "m.tmj", map, errors), c.readable);
        // One bad number gives one error: it must not be reported twice or set off others further
        // on.
        ASSERT_EQ(errors.size(), 1u) << errors.front() << "\n" << errors.back();
        EXPECT_EQ(errors[0], c.error);
        // Nothing out of range is left in what was read.
        for (const qm::TiledLayer& l : map.layers) {
            EXPECT_TRUE(std::isfinite(l.offset.x) && std::isfinite(l.offset.y));
            // Checked on the stored value, which already includes the groups' parallax, so the
            // nested case is held to the limit as well.
            EXPECT_LE(std::fabs(l.parallax.x), qm::kTiledMaxParallax);
            EXPECT_LE(l.gids.size(), qm::kTiledMaxLayerCells);
        }
        for (const qm::TiledObject* o : map.Objects()) {
            // Positions are stored in tiles of 16 px, so each coordinate is at most 1048576 / 16 =
            // 65536 in size and the two together at most twice that. An infinity or a NaN would
            // fail the comparison too.
            EXPECT_LE(std::fabs(o->position.x) + std::fabs(o->position.y), 2 * qm::kTiledMaxCoordinate / 16);
            EXPECT_LE(std::fabs(o->size.x) + std::fabs(o->size.y), 2 * qm::kTiledMaxCoordinate / 16);
        }
        // The last id, firstGid + tileCount - 1, must not pass the largest tile id. The sum is
        // made in long long so that values near the int limit cannot overflow within the check
        // itself.
        for (const qm::TiledTileset& ts : map.tilesets)
            EXPECT_LE(static_cast<long long>(ts.firstGid) + ts.tileCount, qm::kTiledMaxGid + 1ll);
    }
}

// What reached the physics engine before: bodies far beyond any number it can hold.
// Such objects are left out; the rest of the scene runs.
TEST(BadMapNumbers, ObjectsOutOfRangeNeverReachThePhysics) {
    qm::Log::SetEcho(false);
    // The objects' "type" picks this prefab, so each crate that gets through brings a collider
    // into the physics.
    qm::Prefab::Register("TestCrate", [](qm::GameObject& go) { go.AddComponent<qm::BoxCollider2D>(); });
    qm::World world;
    // Far has two bad members, x and y, yet only x is reported below: an object is given up at its
    // first bad number. Near is the control that must survive its neighbours.
    const std::string text = MapWith("", R"({"type": "objectgroup", "name": "O", "objects": [
        {"id": 1, "name": "Far", "type": "TestCrate", "x": 1e39, "y": 1e308, "width": 16, "height": 16},
        {"id": 2, "name": "Huge", "type": "TestCrate", "x": 0, "y": 0, "width": 1e9, "height": 1e9},
        {"id": 3, "name": "Near", "type": "TestCrate", "x": 0, "y": 0, "width": 16, "height": 16}]})");
    fs::path file = fs::temp_directory_path() / ("qm_bad_maps_crates_" + std::to_string(::getpid()) + ".tmj");
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the loader opens it.
    std::ofstream(file) << text;
    qm::SceneLoadReport report;
    // False because there were errors, although the scene is loaded in part: Near is looked up in
    // the world below.
    EXPECT_FALSE(qm::LoadTiledScene(world, file.string(), &report));
    fs::remove(file);
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_NE(report.errors[0].find("object 1 \"Far\" (TestCrate): \"x\" is 1e+39"), std::string::npos);
    EXPECT_NE(report.errors[1].find("object 2 \"Huge\" (TestCrate): \"width\" is 1000000000.0"),
              std::string::npos);
    // Looks among inactive objects as well, so a crate that was created and then switched off
    // would still be found out.
    EXPECT_EQ(world.FindIncludingInactive("Far"), nullptr);
    EXPECT_EQ(world.FindIncludingInactive("Huge"), nullptr);
    // Stops the test if the crate is missing, since the pointer is used without a check further
    // down.
    ASSERT_NE(world.Find("Near"), nullptr);
    // Brings the transforms into the physics and then runs one frame, so any number the physics
    // cannot hold would have its effect before the position is read.
    qm::PhysicsWorld::Ensure(world).SyncTransforms();
    world.Frame(1 / 60.f);
    // The object starts at 0 px and is 16 px wide, so its centre is at 8 px, and 8 / 16 = 0.5.
    // That value is exact in a float, which makes the plain comparison sound.
    EXPECT_EQ(world.Find("Near")->transform().position().x, 0.5f);
    qm::Log::SetEcho(true);
}

// ---------------------------------------------------------------- sizes

// A small file must not make a huge scene: the counts of layers and objects, a layer's
// name and the properties tile objects copy from their tiles have limits.
TEST(BadMapSizes, AMapHoldsOnlySoMuch) {
    // Joins n items with ", " between them and none at either end, as JSON wants. The item
    // function gets an index from 0; the objects below add 1 to it for their ids.
    auto join = [](int n, const std::function<std::string(int)>& item) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (i ? ", " : "") + item(i);
        return out;
    };
    // One MiB of text. The map stores it once, on the tile, but each tile object copies it, which
    // is how a small file could grow large in memory.
    const std::string bigText(1 << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // The first two cases go one past their limit: 4097 layers and 65537 objects. The long name is
    // cut to 200 bytes in its message. For the copies, 63 objects take a little over 63 MiB; the
    // text of 64 would be exactly 64 MiB, and the rest of what is counted with it tips object 64
    // over. Object 65 gets none either, without a second error.
    const Case cases[] = {
        {"layers", MapWithLayers(join(4097, [](int) { return R"({"type": "objectgroup", "name": "O"})"; })),
         "m.tmj: the map has more than 4096 layers; the rest are not read"},
        {"objects",
         MapWithLayers(R"({"type": "objectgroup", "name": "O", "objects": [)" +
                       join(65537, [](int i) { return R"({"id": )" + std::to_string(i + 1) + "}"; }) + "]}"),
         "m.tmj: layer \"O\": the map has more than 65536 objects; the rest are not read"},
        {"a layer's name",
         MapWithLayers(R"({"type": "objectgroup", "name": ")" + std::string(2000, 'n') + R"("})"),
         "m.tmj: layer \"" + std::string(200, 'n') +
             "...\": its name is 2000 bytes long; names are at most 1024; the layer is not read"},
        {"copied tile properties",
         R"({"width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
             "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 1, "tiles": [{"id": 0, "type": "Big",
                 "properties": [{"name": "text", "type": "string", "value": ")" +
             bigText + R"("}]}]}],
             "layers": [{"type": "objectgroup", "name": "O", "objects": [)" +
             join(65, [](int i) { return R"({"id": )" + std::to_string(i + 1) + R"(, "gid": 1})"; }) + "]}]}",
         "m.tmj: object 64 \"\" (): the tile objects copy more than 64 MiB of their tiles' properties; "
         "this one "
         "and later ones get none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiledMap map;
        std::vector<std::string> errors;
        // Too much of something does not refuse the map: what fits is kept and the rest is left
        // out.
        EXPECT_TRUE(qm::ParseTiledMap(c.text, "m.tmj", map, errors));
        // A single line even where many items are cut, so an oversized map cannot flood the error
        // list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
        // The error alone would not prove that reading stopped, so the counts kept are held to the
        // limits as well.
        EXPECT_LE(map.layers.size(), qm::kTiledMaxLayers);
        EXPECT_LE(map.Objects().size(), qm::kTiledMaxObjects);
    }
}

} // namespace
