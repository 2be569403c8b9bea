// Drives qm_pixelart as the build does (a child process) and reads its output back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The channels are int so that a failed comparison prints numbers; byte-sized ones would be
// streamed as characters.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Has to stay in the namespace of Rgba, where gtest finds it by argument-dependent lookup when it
// prints a mismatch.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Colours of content/art/palette.pal used by the fixtures.
constexpr Rgba Outline{0x22, 0x20, 0x34, 255};
constexpr Rgba RoyalBlue{0x5b, 0x6e, 0xe1, 255};
constexpr Rgba Red{0xac, 0x32, 0x32, 255};
constexpr Rgba Green{0x6a, 0xbe, 0x30, 255};
constexpr Rgba Yellow{0xfb, 0xf2, 0x36, 255};
constexpr Rgba Brown{0x8f, 0x56, 0x3b, 255};
// The colour channels are 0 as well as the alpha, because the compiler fills a new sheet with
// zeros and skips transparent pixels. A comparison with Clear checks all four.
constexpr Rgba Clear{0, 0, 0, 0};

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Four bytes per pixel, row by row: in a 16-wide image, pixel 5,1 starts at byte (16 + 5) * 4
    // = 84. There is no bounds check, so tests compare the size before they read pixels.
    Rgba At(int x, int y) const {
        const auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Asks stb for four channels whatever the file holds. An unreadable file records a failure and
// gives a 0x0 image; ASSERT macros cannot be used here because the function returns a value.
Png ReadPng(const fs::path& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.w, &png.h, &channels, 4);
    if (!data) {
        ADD_FAILURE() << "cannot read " << path;
        return png;
    }
    png.px.assign(data, data + static_cast<std::size_t>(png.w) * png.h * 4);
    stbi_image_free(data);
    return png;
}

// A missing or malformed file makes parse throw, which gtest reports as a failure of the test. The
// plain Json type used here compares objects without regard to key order, although the tool writes
// its keys in a fixed order.
Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool is started.
    std::ofstream(path) << text;
}

struct ToolRun {
    // Stays -1 when the command did not exit normally, which matches none of the statuses the
    // tests expect.
    int exitCode = -1;
    std::string err;
};

// A fresh, empty folder for one test.
fs::path Scratch(const std::string& name) {
    // Clearing the folder keeps output of an earlier run from satisfying a test. Each test needs a
    // name of its own, since sharing one would delete the other's files.
    const fs::path dir = fs::path(QM_PIXELART_TEST_OUT) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the tool through the shell with stderr sent to a file in scratch, which must already exist.
// The args go into the command as they are, so callers quote their paths.
ToolRun RunTool(const std::string& args, const fs::path& scratch) {
    const fs::path errFile = scratch / "stderr.txt";
    const std::string cmd =
        std::string("'") + QM_PIXELART_EXE + "' " + args + " 2> '" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    ToolRun run;
    // std::system returns a wait status, not the exit code; on Linux an exit with 1 arrives as 256
    // and has to be unpacked.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadText(errFile);
    return run;
}

const std::string Palette = QM_PIXELART_PALETTE;
const fs::path Fixtures = QM_PIXELART_FIXTURES;

// Builds only the arguments, with each path in single quotes so that spaces survive the shell.
std::string Compile(const fs::path& art, const fs::path& out) {
    return "--palette '" + Palette + "' --out '" + out.string() + "' '" + art.string() + "'";
}

// The index must be in range, because reading a missing element of a const Json is undefined.
// Callers check the frame count first.
int FrameX(const Json& sheet, int i) {
    return sheet["frames"][i]["frame"]["x"].get<int>();
}

} // namespace

TEST(PixelArt, SpriteSheetPixelsAndFrameList) {
    const fs::path out = Scratch("sprite");
    const ToolRun run = RunTool(Compile(Fixtures / "tiny.art", out), out);
    // Stops the test here with the tool's own message, so the reads below do not fail on missing
    // files.
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Four 4x3 frames in one row; marks are drawn in their colour.
    const Png png = ReadPng(out / "tiny.png");
    ASSERT_EQ(png.w, 16);
    ASSERT_EQ(png.h, 3);
    // Coordinates are in the whole sheet: 4 + 2 is column 2 of the second frame, whose left edge
    // is at x = 4.
    const struct {
        int x, y;
        Rgba colour;
    } pixels[] = {
        {0, 0, Outline},    {1, 0, Yellow},        {2, 0, Clear},      {1, 1, RoyalBlue}, {0, 2, Clear},
        {1, 2, Outline},    {4 + 1, 0, Clear},     {4 + 2, 1, Yellow}, // frame 2: the mark moved
        {8 + 1, 0, Yellow}, {8 + 2, 1, RoyalBlue},                     // frame 3 copies frame 1's pixels
    };
    for (const auto& p : pixels)
        EXPECT_EQ(png.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;

    const Json j = ReadJson(out / "tiny.json");
    // Fatal, because the lines below index frames 0 to 3.
    ASSERT_EQ(j["frames"].size(), 4u);
    const Json& f1 = j["frames"][0];
    EXPECT_EQ(f1["filename"], "1");
    EXPECT_EQ(f1["frame"], Json::parse(R"({"x":0,"y":0,"w":4,"h":3})"));
    EXPECT_EQ(f1["duration"], 120) << "the animation's duration";
    EXPECT_EQ(f1["pivot"], Json::parse(R"({"x":2,"y":3})")) << "default pivot: bottom centre";
    EXPECT_EQ(f1["points"], Json::parse(R"({"tip":{"x":1,"y":0}})"));

    const Json& f2 = j["frames"][1];
    EXPECT_EQ(f2["filename"], "2");
    EXPECT_EQ(FrameX(j, 1), 4);
    EXPECT_EQ(f2["duration"], 50) << "a frame's own duration wins";
    EXPECT_EQ(f2["pivot"], Json::parse(R"({"x":1,"y":1})"));
    EXPECT_EQ(f2["points"]["tip"], Json::parse(R"({"x":2,"y":1})"));

    const Json& f3 = j["frames"][2];
    // Frame index 2 lies between the tags blink (0 to 1) and rest (3 to 3), so no animation sets
    // its duration.
    EXPECT_EQ(f3["duration"], 80) << "outside any animation: the sheet's duration";
    EXPECT_EQ(f3["points"]["tip"], Json::parse(R"({"x":3,"y":0})")) << "given on the frame line";

    const Json& f4 = j["frames"][3];
    // 1000 / 6 is 166.67 ms, so this also pins rounding to the nearest millisecond; cutting off
    // would give 166.
    EXPECT_EQ(f4["duration"], 167) << "6 fps";
    EXPECT_EQ(f4["points"], f2["points"]) << "a copy takes the points of its source";
    EXPECT_EQ(f4["pivot"], Json::parse(R"({"x":2,"y":3})")) << "but not its pivot";

    EXPECT_EQ(j["meta"]["image"], "tiny.png");
    EXPECT_EQ(j["meta"]["size"], Json::parse(R"({"w":16,"h":3})"));
    EXPECT_EQ(j["meta"]["scale"], "1");
    // The tag indices count from 0 and include both ends, so a tag for a single frame has from
    // equal to to.
    EXPECT_EQ(j["meta"]["frameTags"], Json::parse(R"([{"name":"blink","from":0,"to":1,"direction":"forward"},
                              {"name":"rest","from":3,"to":3,"direction":"forward"}])"));
}

TEST(PixelArt, VariantsRemapColoursOfTheSameDrawing) {
    const fs::path out = Scratch("variants");
    const ToolRun run = RunTool(Compile(Fixtures / "tiny.art", out), out);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Png base = ReadPng(out / "tiny.png");
    const Png red = ReadPng(out / "tiny_red.png");
    const Png green = ReadPng(out / "tiny_green.png"); // from the included file
    ASSERT_EQ(red.w, base.w);
    ASSERT_EQ(green.w, base.w);
    // The expected pixels are derived from the base sheet, not listed, so the test holds for
    // whatever the fixture draws. The widths were compared above because the loops run over the
    // base image's size.
    for (int y = 0; y < base.h; ++y)
        for (int x = 0; x < base.w; ++x) {
            const Rgba b = base.At(x, y);
            // This variant turns blue to red and maps yellow to transparent, so it covers both a
            // colour swap and a removal. Every other colour must come through unchanged.
            const Rgba wantRed = b == RoyalBlue ? Red : b == Yellow ? Clear : b;
            const Rgba wantGreen = b == RoyalBlue ? Green : b;
            EXPECT_EQ(red.At(x, y), wantRed) << "at " << x << "," << y;
            EXPECT_EQ(green.At(x, y), wantGreen) << "at " << x << "," << y;
        }

    // Same frames, same points; only the image name differs.
    Json baseJson = ReadJson(out / "tiny.json");
    Json redJson = ReadJson(out / "tiny_red.json");
    EXPECT_EQ(redJson["meta"]["image"], "tiny_red.png");
    // Compares the complete frame lists, which covers names, rectangles, durations, pivots and
    // points in one go.
    EXPECT_EQ(redJson["frames"], baseJson["frames"]);
}

TEST(PixelArt, TilesetIsLaidOutInItsColumns) {
    const fs::path out = Scratch("tileset");
    const ToolRun run = RunTool(Compile(Fixtures / "tiles.art", out), out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Png png = ReadPng(out / "tiles.png");
    // Three 2x2 tiles in two columns need two rows, which makes 4x4 pixels with one slot left
    // over.
    ASSERT_EQ(png.w, 4);
    ASSERT_EQ(png.h, 4);
    EXPECT_EQ(png.At(0, 0), Green); // top
    EXPECT_EQ(png.At(2, 0), Brown); // fill, second column
    EXPECT_EQ(png.At(0, 2), Green); // solo wraps to the second row
    EXPECT_EQ(png.At(1, 2), Clear);
    EXPECT_EQ(png.At(2, 2), Clear) << "the unused slot stays empty";
    const Json j = ReadJson(out / "tiles.json");
    EXPECT_EQ(j["frames"][2]["filename"], "solo");
    // Index 2 gives x = 2 % 2 * 2 = 0 and y = 2 / 2 * 2 = 2.
    EXPECT_EQ(j["frames"][2]["frame"], Json::parse(R"({"x":0,"y":2,"w":2,"h":2})"));
    // The tiles have their pivot at the top left, unlike the bottom centre expected of the sprite
    // fixture.
    EXPECT_EQ(j["frames"][0]["pivot"], Json::parse(R"({"x":0,"y":0})"));
    EXPECT_EQ(j["meta"]["kind"], "tileset");
    EXPECT_EQ(j["meta"]["columns"], 2);
}

TEST(PixelArt, PreviewScalesEverySheet) {
    const fs::path out = Scratch("preview");
    // No --out is passed, so the run also shows that --preview is enough on its own.
    const ToolRun run = RunTool("--palette '" + Palette + "' --preview '" + (out / "p.png").string() +
                                    "' --scale 2 '" + (Fixtures / "tiny.art").string() + "'",
                                out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Png png = ReadPng(out / "p.png");
    // Gap 4 px; 4 frames of 8x6 across, 3 sheets (base and two variants) down.
    EXPECT_EQ(png.w, 4 + 4 * (8 + 4));
    // Each sheet is one row of 6 pixels plus its gap of 4, and two further gaps separate the three
    // sheets: 4 + 30 + 8 = 42.
    EXPECT_EQ(png.h, 4 + 3 * (6 + 4) + 2 * 4);
    // The first pixel inside the gap is the top-left corner of the first frame. Without --marks
    // nothing is drawn over it.
    EXPECT_EQ(png.At(4, 4), Outline);
    EXPECT_EQ(png.At(5, 5), Outline) << "one source pixel is a 2x2 block";
    EXPECT_FALSE(fs::exists(out / "tiny.png")) << "a preview alone writes no sheet";
}

// One faulty drawing and the error expected for it. The what field becomes the test's name and
// part of its folder's name, so it must be unique and hold only letters, digits and underscores.
struct BadArt {
    const char* what;
    const char* text;
    int line; // 0: the message names the file only
    const char* message;
};

// Without this gtest would print the struct as raw bytes. It is found by its name and signature,
// so both must stay as they are.
void PrintTo(const BadArt& c, std::ostream* os) {
    *os << c.what;
}

class PixelArtErrors : public testing::TestWithParam<BadArt> {};

TEST_P(PixelArtErrors, NameFileAndLineAndExitNonZero) {
    const BadArt& c = GetParam();
    const fs::path out = Scratch(std::string("error_") + c.what);
    const fs::path art = out / "bad.art";
    WriteText(art, c.text);
    WriteText(out / "good.vars", "variant ok B=R\n");
    WriteText(out / "bad.vars", "# costumes\nvariant ok B=R\nvariant worse B=Q\n");
    // This folder is deliberately not created here, so its existence after the run can only mean
    // that the tool began to write.
    const fs::path sheets = out / "sheets";
    const ToolRun run = RunTool(Compile(art, sheets), out);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string where = c.line > 0 ? ":" + std::to_string(c.line) + ": " : ": ";
    EXPECT_NE(run.err.find(where), std::string::npos) << "want " << where << " in: " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "want '" << c.message << "' in: " << run.err;
    // The prefix fits both bad.art and bad.vars, since an error in an included file names that
    // file.
    EXPECT_NE(run.err.find("bad."), std::string::npos) << "names the file: " << run.err;
    EXPECT_FALSE(fs::exists(sheets)) << "nothing is written when a file is bad";
}

#define HEAD "sheet s\ncell 3 2\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelArtErrors,
    testing::Values(
        BadArt{"unknown_key", HEAD "frame 1\nooo\noQo\n", 5, "unknown colour key 'Q' at column 2"},
        BadArt{"ragged_row", HEAD "frame 1\nooo\noo\n", 5, "row is 2 pixels wide; the cell is 3x2"},
        BadArt{"too_few_rows", HEAD "frame 1\nooo\n\nframe 2\nooo\nooo\n", 3, "frame '1' has 1 rows"},
        BadArt{"too_many_rows", HEAD "frame 1\nooo\nooo\nooo\n", 6, "more than 2 rows"},
        BadArt{"row_outside_frame", HEAD "frame 1\nooo\nooo\n\nooo\n", 7, "after the end of frame '1'"},
        BadArt{"row_before_frame", HEAD "ooo\n", 3, "before any frame"},
        BadArt{"unknown_directive", HEAD "colour red\n", 3, "unknown directive 'colour'"},
        BadArt{"bad_number", "sheet s\ncell 3 two\n", 2, "cell height must be a whole number"},
        BadArt{"cell_after_frames", HEAD "frame 1\nooo\nooo\ncell 4 4\n", 6, "before the first frame"},
        BadArt{"duplicate_frame", HEAD "frame 1\nooo\nooo\nframe 1\nooo\nooo\n", 6, "already defined"},
        BadArt{"copy_unknown", HEAD "frame 2 = 1\n", 3, "copies '1', which is not defined"},
        BadArt{"copy_with_grid", HEAD "frame 1\nooo\nooo\nframe 2 = 1\nooo\n", 7, "cannot have its own grid"},
        BadArt{"missing_mark", "sheet s\ncell 3 2\nmark @ tip y\nframe 1\nooo\nooo\n", 4, "no '@' mark"},
        BadArt{"mark_twice", "sheet s\ncell 3 2\nmark @ tip y\nframe 1\n@o@\nooo\n", 5, "appears twice"},
        BadArt{"mark_is_key", "sheet s\ncell 3 2\nmark o tip y\n", 3, "is a palette key"},
        BadArt{"point_outside", HEAD "frame 1 point tip 3 0\nooo\nooo\n", 3, "point x must be from 0 to 2"},
        BadArt{"pivot_outside", "sheet s\ncell 3 2\npivot 9 1\nframe 1\nooo\nooo\n", 3, "outside the 3x2"},
        BadArt{"variant_key", HEAD "variant t B=Q\nframe 1\nooo\nooo\n", 3, "'Q' is not in"},
        BadArt{"variant_pair", HEAD "variant t B-R\nframe 1\nooo\nooo\n", 3, "a remap is FROM=TO"},
        BadArt{"variant_same_name", HEAD "variant s B=R\nframe 1\nooo\nooo\n", 3, "cannot share"},
        BadArt{"anim_unknown", HEAD "anim walk 1-4\nframe 1\nooo\nooo\n", 3, "'1-4' does not name a frame"},
        BadArt{"include_missing", HEAD "include none.vars\n", 3, "cannot open included file"},
        BadArt{"include_bad_line", HEAD "include bad.vars\nframe 1\nooo\nooo\n", 3, "bad.vars:3: remap"},
        BadArt{"no_sheet", "cell 3 2\nframe 1\nooo\nooo\n", 0, "no sheet line"},
        BadArt{"no_frames", HEAD, 0, "no frames"},
        BadArt{"tileset_columns", "sheet s\nkind tileset\ncell 3 2\nframe 1\nooo\nooo\n", 0,
               "needs its column count"}),
    [](const testing::TestParamInfo<BadArt>& info) { return std::string(info.param.what); });

TEST(PixelArt, MissingOrBadPaletteIsNamed) {
    const fs::path out = Scratch("palette");
    const struct {
        const char* what;
        const char* text; // nullptr: no palette file at all
        const char* message;
    } cases[] = {
        {"missing", nullptr, "nope.pal: cannot open palette"},
        {"bad_hex", "o #22203\n", "nope.pal:1: colour must be #RRGGBB"},
        {"twice", "o #222034\n# again\no #000000\n", "nope.pal:3: key 'o' is defined twice"},
        {"transparent", ". #000000\n", "nope.pal:1: '.' is always transparent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pal = out / "nope.pal";
        // Removing the file first lets a case without text find none, wherever it stands in the
        // table. Removing a file that does not exist is not an error.
        fs::remove(pal);
        if (c.text) WriteText(pal, c.text);
        const ToolRun run = RunTool("--palette '" + pal.string() + "' --out '" + (out / "o").string() +
                                        "' '" + (Fixtures / "tiny.art").string() + "'",
                                    out);
        // An unreadable palette counts as a content error with status 1, not as bad usage with
        // status 2.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(PixelArt, BadUsageExitsWithTwo) {
    const fs::path out = Scratch("usage");
    // In order: no arguments, an option without its value, an unknown option, and a palette and
    // drawing with nothing to do. The files named need not exist, because usage is checked before
    // anything is opened.
    for (const std::string args :
         {"", "--palette", "--palette p.pal --bogus x.art", "--palette p.pal x.art"}) {
        const ToolRun run = RunTool(args, out);
        EXPECT_EQ(run.exitCode, 2) << args;
        // Only stderr is captured, so this also checks that the usage text goes there and not to
        // stdout.
        EXPECT_NE(run.err.find("usage: qm_pixelart"), std::string::npos) << args;
    }
}
