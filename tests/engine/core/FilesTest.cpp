// The game's own files appear whole, replace only what they should, and never write through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"
#include "tests/engine/store/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the file functions against real files in a temporary folder and looks at what is left on
// disk afterwards. Bytes turns a literal into the byte vector those calls take, and Read fetches
// the result through a plain stream, so the content is checked apart from the functions under
// test. Each test makes its own TempDir, and the failing cases check the returned value, the text
// left in error, or both.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReplaceFile, ReplacesTheFileWholeAndLeavesNothingBeside) {
    qmtest::TempDir dir;
    const std::string path = dir.Sub("picture.png");
    std::string error;
    // The first content is the longer one, so a write that reused the old file without cutting it
    // would leave a tail after "second".
    ASSERT_TRUE(qm::ReplaceFile(path, Bytes("first, and longer"), &error)) << error;
    ASSERT_TRUE(qm::ReplaceFile(path, Bytes("second"), &error)) << error;
    EXPECT_EQ(Read(path), "second");
    EXPECT_FALSE(fs::exists(path + ".part"));
}

TEST(ReplaceFile, ALinkInItsPlaceIsReplacedNotFollowed) {
    qmtest::TempDir dir;
    const std::string target = dir.Sub("precious.txt");
    std::ofstream(target) << "keep me";
    const std::string path = dir.Sub("picture.png");
    fs::create_symlink(target, path);
    // Links stand at both the final name and the .part name, so opening either path through its
    // link would change precious.txt.
    fs::create_symlink(target, path + ".part");
    std::string error;
    ASSERT_TRUE(qm::ReplaceFile(path, Bytes("picture"), &error)) << error;
    EXPECT_EQ(Read(target), "keep me");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Read(path), "picture");
}

TEST(ReplaceFile, AnUnwritableFolderFailsWithTheReasonAndLeavesNothing) {
    qmtest::TempDir dir;
    // A plain file stands where the path needs a folder, so nothing can be created under it
    // whatever rights the test runs with.
    std::ofstream(dir.Sub("file")) << "not a folder";
    std::string error;
    EXPECT_FALSE(qm::ReplaceFile(dir.Sub("file/picture.png"), Bytes("x"), &error));
    EXPECT_NE(error.find(dir.Sub("file/picture.png.part")), std::string::npos) << error;
    // A folder under the name itself cannot be replaced by a file.
    fs::create_directories(dir.Sub("taken"));
    EXPECT_FALSE(qm::ReplaceFile(dir.Sub("taken"), Bytes("x"), &error));
    EXPECT_TRUE(fs::is_directory(dir.Sub("taken")));
    EXPECT_FALSE(fs::exists(dir.Sub("taken.part")));
}

TEST(WriteNewFile, TakesTheFirstFreeNameAndNeverReplaces) {
    qmtest::TempDir dir;
    std::ofstream(dir.Sub("shot.png")) << "older";
    std::string error;
    // The bare name counts as the first, so the numbers begin at 2: shot.png is taken, then come
    // shot_2.png and shot_3.png.
    EXPECT_EQ(qm::WriteNewFile(dir.Path().string(), "shot", ".png", Bytes("new"), &error),
              dir.Sub("shot_2.png"));
    EXPECT_EQ(qm::WriteNewFile(dir.Path().string(), "shot", ".png", Bytes("newer"), &error),
              dir.Sub("shot_3.png"));
    EXPECT_EQ(Read(dir.Sub("shot.png")), "older");
    EXPECT_EQ(Read(dir.Sub("shot_2.png")), "new");
    EXPECT_EQ(Read(dir.Sub("shot_3.png")), "newer");
    // Every name taken: nothing written, and why.
    EXPECT_EQ(qm::WriteNewFile(dir.Path().string(), "shot", ".png", Bytes("x"), &error, 3), "");
    EXPECT_NE(error.find("every name"), std::string::npos) << error;
    // A missing folder is told apart from a run of taken names: the error gives the path that
    // could not be written.
    EXPECT_EQ(qm::WriteNewFile(dir.Sub("missing"), "shot", ".png", Bytes("x"), &error), "");
    EXPECT_NE(error.find(dir.Sub("missing/shot.png")), std::string::npos) << error;
}

TEST(ReadSmallFile, ReadsPlainFilesUpToTheCapOnly) {
    qmtest::TempDir dir;
    std::ofstream(dir.Sub("a")) << "12345";
    fs::create_symlink(dir.Sub("a"), dir.Sub("link"));
    fs::create_directories(dir.Sub("folder"));
    std::vector<uint8_t> bytes;
    std::string error;
    // The cap is inclusive: five bytes pass with a cap of 5 and fail with 4.
    ASSERT_TRUE(qm::ReadSmallFile(dir.Sub("a"), 5, bytes, &error)) << error;
    EXPECT_EQ(bytes, Bytes("12345"));
    EXPECT_FALSE(qm::ReadSmallFile(dir.Sub("a"), 4, bytes, &error));
    EXPECT_NE(error.find("larger than 4 bytes"), std::string::npos) << error;
    // The link leads to the five-byte file read above, so it is refused for being a link and not
    // for its size.
    EXPECT_FALSE(qm::ReadSmallFile(dir.Sub("link"), 100, bytes, &error));
    EXPECT_FALSE(qm::ReadSmallFile(dir.Sub("folder"), 100, bytes, &error));
    EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;
    EXPECT_FALSE(qm::ReadSmallFile(dir.Sub("none"), 100, bytes, &error));
    // The vector held 12345 after the one good read, so finding it empty shows the old content
    // does not outlast the failures.
    EXPECT_TRUE(bytes.empty());
}

} // namespace
