// Where the game's cache and the player's pictures go, from the environment and the desktop's
// user-dirs file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Folders.h"
#include "tests/engine/platform/PlatformTestKit.h"
#include "tests/engine/store/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qm::platform::ChoosePicturesFolder;

// Missing parent folders are made first, because an ofstream does not create them and would fail
// without a word. The stream is a temporary, so the text is on disk when the statement ends and
// the next call can read it.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// One row of the table below. A null means the setting, the file or the line is absent, which is a
// different case from an empty string.
struct PicturesCase {
    const char* what;
    const char* env;      // XDG_PICTURES_DIR, or null for unset
    const char* userDirs; // the text of ~/.config/user-dirs.dirs, or null for no file
    const char* expected; // under the home folder ("" for the home folder itself)
    const char* source;   // "XDG_PICTURES_DIR", "file" or "HOME"
    const char* problem;  // what the line about a setting passed over says, or null for no line
};

class PicturesFolder : public ::testing::TestWithParam<PicturesCase> {};

// Each row gets its own temporary home and its own environment, so nothing set on the real machine
// reaches the choice. The folder, the source and the problem are all checked, since a right folder
// could still come from the wrong place.
TEST_P(PicturesFolder, ComesFromTheEnvironmentThenTheUserDirsFileThenHome) {
    const PicturesCase& c = GetParam();
    qmtest::TempDir home;
    qmtest::FakeEnvironment env;
    env.Set("HOME", home.Path().string());
    if (c.env) {
        std::string value = c.env;
        // The temporary home is known only at run time, so a leading '~' stands for it: "~/Shots/"
        // becomes the home path plus "/Shots/". "Shots" goes through unchanged and stays relative.
        if (value[0] == '~') value = home.Path().string() + value.substr(1);
        env.Set("XDG_PICTURES_DIR", value);
    }
    const std::string file = home.Sub(".config/user-dirs.dirs");
    if (c.userDirs) Write(file, c.userDirs);

    const qm::platform::PicturesFolderChoice choice = ChoosePicturesFolder(env.Lookup());
    // An expected value that starts with '/' is taken whole, as "/srv/photos" is. Others go under
    // home: "Bilder" gives home plus "/Bilder", and "" gives home with no trailing slash.
    const std::string expected = std::string(c.expected).rfind('/', 0) == 0
                                     ? std::string(c.expected)
                                     : home.Path().string() + (*c.expected ? "/" : "") + c.expected;
    EXPECT_EQ(choice.folder, expected);
    // A choice made from the file reports the file's full path as its source, which the table
    // cannot know, so the word "file" is swapped for that path here.
    EXPECT_EQ(choice.source, std::string(c.source) == "file" ? file : c.source);
    // Only a part of the line is looked for, since the text may also hold the temporary path. A
    // row with null demands an empty problem, so a needless complaint fails too.
    if (c.problem) {
        EXPECT_NE(choice.problem.find(c.problem), std::string::npos) << choice.problem;
    } else {
        EXPECT_EQ(choice.problem, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PicturesFolder,
    ::testing::Values(PicturesCase{"the environment wins", "~/Shots/", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                                   "Shots", "XDG_PICTURES_DIR", nullptr},
                      PicturesCase{"the user-dirs file", nullptr,
                                   "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  "
                                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                                   "Bilder", "file", nullptr},
                      PicturesCase{"an absolute folder in the file", nullptr,
                                   "XDG_PICTURES_DIR=\"/srv/photos\"\r\n", "/srv/photos", "file", nullptr},
                      PicturesCase{"an escaped quote in the file", nullptr,
                                   "XDG_PICTURES_DIR=\"$HOME/My \\\"pics\\\"\"\n", "My \"pics\"", "file",
                                   nullptr},
                      PicturesCase{"neither", nullptr, nullptr, "Pictures", "HOME", nullptr},
                      PicturesCase{"a file without the line", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
                                   "Pictures", "HOME", nullptr},
                      PicturesCase{"a relative environment value", "Shots", nullptr, "Pictures", "HOME",
                                   "XDG_PICTURES_DIR \"Shots\" is not an absolute folder"},
                      PicturesCase{"a relative environment value, then the file", "Shots",
                                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder", "file",
                                   "XDG_PICTURES_DIR \"Shots\" is not an absolute folder"},
                      PicturesCase{"an unquoted line", nullptr, "XDG_PICTURES_DIR=$HOME/Bilder\n", "Pictures",
                                   "HOME", "line 1: the folder is not in double quotes"},
                      PicturesCase{"a relative line", nullptr, "\nXDG_PICTURES_DIR=\"Bilder\"\n", "Pictures",
                                   "HOME", "line 2: \"Bilder\" is not an absolute folder"},
                      PicturesCase{"a control character", nullptr, "XDG_PICTURES_DIR=\"$HOME/a\x01\"\n",
                                   "Pictures", "HOME", "line 1: holds a control character"}),
    [](const ::testing::TestParamInfo<PicturesCase>& info) {
        // GoogleTest does not take spaces or punctuation in a test name, so only letters and
        // digits are kept: "an unquoted line" becomes "anunquotedline". Labels must still differ
        // after that, because duplicate names are refused.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(PicturesFolderLines, APassedOverLineNamesTheFileAndTheLine) {
    qmtest::TempDir home;
    qmtest::FakeEnvironment env;
    env.Set("HOME", home.Path().string());
    const std::string file = home.Sub(".config/user-dirs.dirs");
    Write(file, "# one\n\nXDG_PICTURES_DIR=\"Bilder\"\n");
    const auto choice = ChoosePicturesFolder(env.Lookup());
    EXPECT_EQ(choice.problem, file + ": XDG_PICTURES_DIR at line 3: \"Bilder\" is not an absolute folder");
    EXPECT_EQ(choice.folder, home.Sub("Pictures"));
}

// Both places hold a file, and only the one under XDG_CONFIG_HOME may be read. The $HOME inside it
// still means the home folder, not the folder the file lies in.
TEST(PicturesFolderLines, TheConfigHomeHoldsTheFileWhenSet) {
    qmtest::TempDir home, config;
    qmtest::FakeEnvironment env;
    env.Set("HOME", home.Path().string()).Set("XDG_CONFIG_HOME", config.Path().string());
    Write(home.Sub(".config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/NotThisOne\"\n");
    Write(config.Sub("user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/ThisOne\"\n");
    EXPECT_EQ(ChoosePicturesFolder(env.Lookup()).folder, home.Sub("ThisOne"));
}

TEST(PicturesFolderLines, AnOversizedOrOddFileIsPassedOverWithALine) {
    qmtest::TempDir home;
    qmtest::FakeEnvironment env;
    env.Set("HOME", home.Path().string());
    const std::string file = home.Sub(".config/user-dirs.dirs");
    // These 71680 bytes are one long comment. Read in full, they would count as a file without the
    // setting and give no problem, so the line naming the file shows that the size was what turned
    // it away.
    Write(file, std::string(70 * 1024, '#'));
    auto choice = ChoosePicturesFolder(env.Lookup());
    EXPECT_EQ(choice.folder, home.Sub("Pictures"));
    EXPECT_NE(choice.problem.find(file), std::string::npos) << choice.problem;

    // The file has to go first, since create_directories throws when a plain file holds the name.
    fs::remove(file);
    fs::create_directories(file); // a folder by that name
    choice = ChoosePicturesFolder(env.Lookup());
    EXPECT_EQ(choice.folder, home.Sub("Pictures"));
    EXPECT_NE(choice.problem.find("is not a plain file"), std::string::npos) << choice.problem;
}

// The settings build up in one environment: no HOME, then a relative HOME, which counts as none,
// then an absolute pictures folder, which is enough even though HOME is still relative.
TEST(PicturesFolderLines, WithoutAHomeOnlyAnAbsoluteSettingGivesAFolder) {
    qmtest::FakeEnvironment env;
    EXPECT_EQ(ChoosePicturesFolder(env.Lookup()).folder, "");
    env.Set("HOME", "relative/home");
    EXPECT_EQ(ChoosePicturesFolder(env.Lookup()).folder, "");
    env.Set("XDG_PICTURES_DIR", "/srv/shots");
    EXPECT_EQ(ChoosePicturesFolder(env.Lookup()).folder, "/srv/shots");
}

// CacheFolderPath is asked for the name alone, while CacheFolder must also leave the folder on
// disk, including the levels above it, and leave the error empty.
TEST(CacheFolder, FollowsTheXdgRulesAndIsMadeWhenMissing) {
    qmtest::TempDir home, cache;
    qmtest::FakeEnvironment env;
    env.Set("HOME", home.Path().string());
    EXPECT_EQ(qm::platform::CacheFolderPath(env.Lookup()), home.Sub(".cache/quillmoor"));
    env.Set("XDG_CACHE_HOME", "relative/cache"); // counts as unset
    EXPECT_EQ(qm::platform::CacheFolderPath(env.Lookup()), home.Sub(".cache/quillmoor"));
    env.Set("XDG_CACHE_HOME", cache.Sub("deep/er"));
    std::string error;
    EXPECT_EQ(qm::platform::CacheFolder(&error, env.Lookup()), cache.Sub("deep/er/quillmoor"));
    EXPECT_TRUE(fs::is_directory(cache.Sub("deep/er/quillmoor")));
    EXPECT_EQ(error, "");
}

TEST(CacheFolder, AFileInItsPlaceOrNoHomeGivesNoFolderAndAReason) {
    qmtest::TempDir cache;
    Write(cache.Sub("quillmoor"), "a file, not a folder");
    qmtest::FakeEnvironment env;
    env.Set("XDG_CACHE_HOME", cache.Path().string());
    std::string error;
    EXPECT_EQ(qm::platform::CacheFolder(&error, env.Lookup()), "");
    EXPECT_EQ(error, cache.Sub("quillmoor") + ": cannot be made a folder");

    // The error string still holds the first failure's text, so finding HOME in it shows that the
    // second call reported its own reason.
    qmtest::FakeEnvironment none;
    EXPECT_EQ(qm::platform::CacheFolder(&error, none.Lookup()), "");
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

// The match has to end at a folder boundary: "/home/anne/Pictures" begins with the letters of
// "/home/ann" but lies outside it. The slash at the end of HOME makes no difference.
TEST(ShortForm, WritesTheHomeFolderAsATilde) {
    qmtest::FakeEnvironment env;
    env.Set("HOME", "/home/ann/");
    EXPECT_EQ(qm::platform::ShortForm("/home/ann/Pictures/Quillmoor", env.Lookup()), "~/Pictures/Quillmoor");
    EXPECT_EQ(qm::platform::ShortForm("/home/ann", env.Lookup()), "~");
    EXPECT_EQ(qm::platform::ShortForm("/home/anne/Pictures", env.Lookup()), "/home/anne/Pictures");
    // With the root as home every absolute path would lie under it, so the path is left as it is.
    env.Set("HOME", "/");
    EXPECT_EQ(qm::platform::ShortForm("/srv/a.png", env.Lookup()), "/srv/a.png");
}

} // namespace
