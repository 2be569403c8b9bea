// Where log lines go: the terminal by level, a log file in a folder, set aside run by run and
// when it grows past its size, and never through a link or onto anything but a plain file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Drives the static Log through its two outputs, standard error and a file, and compares what
// reaches each. The fixture gives every test an empty folder, and the tests read the files back
// with Slurp once the log is closed. Because Log's state belongs to the process and not to the
// fixture, each test has to end with the file closed and the terminal silent, which TearDown sees
// to even after a failed assertion.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Removing the folder first clears what an ended process with the same id may have left.
        dir = fs::temp_directory_path() / ("quillmoor-log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The log is closed before its folder is removed, and the terminal is silenced so that the
        // next test does not inherit the level set here.
        Log::CloseFile();
        Log::SetEcho(false);
        fs::remove_all(dir);
    }
    // What one line of each level puts on the terminal.
    std::string Terminal(LogTerminal terminal) {
        Log::SetTerminal(terminal);
        ::testing::internal::CaptureStderr();
        Log::Info("Saving to quillmoor.db");
        Log::Error("Saving is off");
        const std::string out = ::testing::internal::GetCapturedStderr();
        Log::SetEcho(false);
        return out;
    }
    fs::path dir;
};

TEST_F(LogFileTest, TheTerminalGetsTheLevelsItAsksForAndTheFileGetsEveryLine) {
    std::string error;
    // Opened once, before the cases, so the file collects both lines of every case, including the
    // one that shows nothing on the terminal.
    ASSERT_TRUE(Log::OpenFile(dir, "game.log", &error)) << error;
    EXPECT_EQ(Log::FilePath(), dir / "game.log");
    struct Case {
        LogTerminal terminal;
        const char* shows;
    };
    const Case cases[] = {
        {LogTerminal::Nothing, ""},
        {LogTerminal::Errors, "[error] Saving is off\n"},
        {LogTerminal::Everything, "Saving to quillmoor.db\n[error] Saving is off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.terminal));
        EXPECT_EQ(Terminal(c.terminal), c.shows);
    }
    Log::CloseFile();
    EXPECT_TRUE(Log::FilePath().empty());
    Log::Info("after the file is closed");
    // Each line once per case, after its time; an error marked as on the terminal.
    const std::string text = Slurp(dir / "game.log");
    // Three cases of one info and one error line each make six. The line logged after closing
    // would be a seventh.
    EXPECT_EQ(Lines(text), 6) << text;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The time takes 19 characters and a space follows at index 19, so the message begins at
        // index 20. The size is asserted first because the checks below index into the line.
        ASSERT_GT(line.size(), 20u) << line;
        EXPECT_EQ(line[4], '-') << line; // 2027-01-02 18:06:00 ...
        EXPECT_EQ(line[19], ' ') << line;
        const std::string rest = line.substr(20);
        EXPECT_TRUE(rest == "Saving to quillmoor.db" || rest == "[error] Saving is off") << line;
    }
    EXPECT_EQ(text.find("after the file is closed"), std::string::npos);
    // SetEcho is the whole terminal or none of it.
    Log::SetEcho(true);
    EXPECT_EQ(Log::Terminal(), LogTerminal::Everything);
    Log::SetEcho(false);
    EXPECT_EQ(Log::Terminal(), LogTerminal::Nothing);
}

TEST_F(LogFileTest, EachOpeningSetsTheEarlierRunsAsideKeepingTheLastThree) {
    // Run 5 ends up in game.log, run 4 in game.log.1 and run 3 in game.log.2, while runs 1 and 2
    // have dropped off the end.
    for (int run = 1; run <= 5; ++run) {
        std::string error;
        ASSERT_TRUE(Log::OpenFile(dir, "game.log", &error)) << error;
        Log::Info("run " + std::to_string(run));
        Log::CloseFile();
    }
    auto says = [&](const char* name) {
        const std::string text = Slurp(dir / name);
        // Cuts off the time in front. If the text holds no run at all, find gives npos and substr
        // throws, which fails the test.
        return text.substr(text.find("run "));
    };
    EXPECT_EQ(says("game.log"), "run 5\n");
    EXPECT_EQ(says("game.log.1"), "run 4\n");
    EXPECT_EQ(says("game.log.2"), "run 3\n");
    EXPECT_FALSE(fs::exists(dir / "game.log.3"));
    // Counts every entry in the folder, so a file left under an unexpected name is noticed too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST_F(LogFileTest, AFileThatWouldGrowPastItsSizeIsSetAsideDuringTheRun) {
    std::string error;
    ASSERT_TRUE(Log::OpenFile(dir, "game.log", &error, LogFileLimits{200, 3})) << error;
    for (int i = 0; i < 40; ++i)
        Log::Info("line " + std::to_string(i) + " of a long run");
    Log::CloseFile();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
    for (const char* name : {"game.log", "game.log.1", "game.log.2"}) {
        SCOPED_TRACE(name);
        EXPECT_LE(fs::file_size(dir / name), 200u);
        EXPECT_GE(Lines(Slurp(dir / name)), 3);
    }
    // The newest lines are in the file being written, the ones just before in the last set aside.
    EXPECT_NE(Slurp(dir / "game.log").find("line 39 of a long run\n"), std::string::npos);
    const std::string before = Slurp(dir / "game.log.1");
    EXPECT_NE(before.find("line 3"), std::string::npos) << before;
    EXPECT_EQ(Slurp(dir / "game.log.2").find("line 39"), std::string::npos);
}

TEST_F(LogFileTest, ALinkAFolderOrAPathForANameIsRefusedAndLeftAlone) {
    // The target lies outside the data folder the log is opened in, so any write that follows a
    // link shows up as a change here.
    const fs::path outside = dir / "outside.txt";
    std::ofstream(outside) << "not the log's\n";
    fs::create_directories(dir / "data" / "folder.log");
    fs::create_symlink(outside, dir / "data" / "linked.log");
    fs::create_symlink(outside, dir / "data" / "aside.log.1");
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {
        {"linked.log", "linked.log: is a link, which the log does not follow"},
        {"folder.log", "folder.log: is not a plain file"},
        {"../escape.log", "the log file \"../escape.log\" is not a plain file name"},
        {"sub/inner.log", "is not a plain file name"},
        {"..", "is not a plain file name"},
        {"", "is not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Log::OpenFile(dir / "data", c.name, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(Log::FilePath().empty());
        Log::Info("written nowhere but the capture");
    }
    EXPECT_EQ(Slurp(outside), "not the log's\n");
    EXPECT_TRUE(fs::is_directory(dir / "data" / "folder.log"));
    // From the data folder, "../escape.log" would land here, one level up.
    EXPECT_FALSE(fs::exists(dir / "escape.log"));
    EXPECT_TRUE(fs::is_symlink(dir / "data" / "linked.log"));
    // A link among the files set aside is neither followed nor moved on: a plain log replaces it.
    std::string error;
    // The first opening makes aside.log. The second finds it there and sets it aside as
    // aside.log.1, the name the link has been holding.
    ASSERT_TRUE(Log::OpenFile(dir / "data", "aside.log", &error)) << error;
    Log::CloseFile();
    ASSERT_TRUE(Log::OpenFile(dir / "data", "aside.log", &error)) << error;
    Log::CloseFile();
    EXPECT_EQ(Slurp(outside), "not the log's\n");
    EXPECT_FALSE(fs::is_symlink(dir / "data" / "aside.log.1"));
}

} // namespace
} // namespace qm
